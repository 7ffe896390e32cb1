// The institution API's endpoint catalogue: one class operation per endpoint, each queued on the
// request manager against the institution API address and ending in exactly one block.
#pragma once

#include "api/APIWrapperFrame.h"

#include <QString>

// Only pointers to it appear in this header, so the name is enough. A caller that passes a
// subclass as the context must include that subclass's full definition, since the conversion to
// QObject * needs it.
class QObject;

namespace sys {
// Used only by reference, for the amount of drawCashWithBankNo; code that builds such an amount
// includes the header of Decimal itself.
class Decimal;
}

// Static operations only, so nothing is constructed and the authority-change handler applies to
// the whole class rather than to an object. The course operations show the usual path: build a
// dictionary of server keys, then pass the path, the dictionary, both blocks and the context to
// POSTHttp. An operation that returns void gives its caller no request id, so destroying the
// context is the caller's only way to stop it. The ones that return qint64 can also be stopped
// through cancelRequestWithID.
class APIInstitutionWrapper {
public:
    // Inline, so the definition can stay in the header: all source files that include it share one
    // string, and none has to define it.
    static inline const QString kErrorDomain = QStringLiteral("APIInstitutionWrapper");
    // The server's code for an account whose rights were changed.
    static constexpr qint64 kAuthorityChangedCode = 11;

    // Every operation takes its blocks and a context object last: the blocks are dropped, and
    // the request cancelled, once the context is destroyed (a null context never drops them).

    // The transport operations (paths are joined to the address with "/").
    static sys::Error errorWithCode(qint64 code, const QString &reason);
    // The result is the id that cancelRequestWithID takes. Unlike POSTHttp, a GET does not divert
    // code 11 to the authority-change handler, so a caller has to expect that code in its failure
    // block.
    static qint64 GETHTTP(const QString &path, const sys::DictionaryPtr &parameter,
        APISuccessBlock success, APIFailureBlock failure, QObject *context);
    // Code 11 goes to the authority-change handler (the account layer's sign-out) and calls
    // neither block.
    static qint64 POSTHttp(const QString &path, const sys::DictionaryPtr &parameter,
        APISuccessBlock success, APIFailureBlock failure, QObject *context);
    // Has the same signature as POSTHttp and POSTOnce, so the compiler cannot notice when one is
    // called in place of another. Check the name whenever an endpoint is moved between them.
    static qint64 POSTHttps(const QString &path, const sys::DictionaryPtr &parameter,
        APISuccessBlock success, APIFailureBlock failure, QObject *context);
    // A POSTHttp that moves money: never sent twice by the transport (a lost connection fails
    // it with -1005, and only the server's state then tells whether it acted).
    static qint64 POSTOnce(const QString &path, const sys::DictionaryPtr &parameter,
        APISuccessBlock success, APIFailureBlock failure, QObject *context);
    // Neither block of that request is called; an unknown id does nothing.
    static void cancelRequestWithID(qint64 taskID);
    // Installed by the account layer; without it code 11 is an ordinary failure.
    static void setAuthorityChangedHandler(APIWrapperFrame::AuthorityChangedHandler handler);

    // Account and settings.
    static void loginMasterParam(const sys::DictionaryPtr &param, APISuccessBlock success,
        APIFailureBlock failure, QObject *context);
    // Interchangeable with loginMasterParam as far as the compiler can tell. The caller fills the
    // whole dictionary, so a missing or misspelt key is not caught at compile time.
    static void loginEmployeeParam(const sys::DictionaryPtr &param, APISuccessBlock success,
        APIFailureBlock failure, QObject *context);
    // First of two separate requests for a forgotten password; forgotpwdmodifyWithParam is the
    // other. Neither signature carries anything over from one to the other, so the caller keeps
    // whatever both need.
    static void forgotpwdWithParam(const sys::DictionaryPtr &param, APISuccessBlock success,
        APIFailureBlock failure, QObject *context);
    static void forgotpwdmodifyWithParam(const sys::DictionaryPtr &param, APISuccessBlock success,
        APIFailureBlock failure, QObject *context);
    // Four strings in a row: the type stands between the mobile number and the country code,
    // whereas registerVerifyCodeWithMobile has the country code directly after the number. A
    // swapped pair still compiles.
    static void registerGetCodeWithMobile(const QString &mobile, const QString &type,
        const QString &countrryCode, const QString &captcha, APISuccessBlock success,
        APIFailureBlock failure, QObject *context);
    // The code to verify comes last, after the country code. It has the same type as its
    // neighbours, so only the order tells them apart.
    static void registerVerifyCodeWithMobile(const QString &mobile, const QString &countrryCode,
        const QString &code, APISuccessBlock success, APIFailureBlock failure, QObject *context);
    // The password comes first and the mobile number second, although the two operations before it
    // start with the number. All five values are strings, so code copied from those calls compiles
    // with the two exchanged.
    static void registerAccountWithPassWord(const QString &password, const QString &mobile,
        const QString &countryCode, const QString &symbol, const QString &smMobile,
        APISuccessBlock success, APIFailureBlock failure, QObject *context);
    static void getGlobalMobileSuccess(
        APISuccessBlock success, APIFailureBlock failure, QObject *context);
    static void netWorkScanValidateWithValue(
        const QString &value, APISuccessBlock success, APIFailureBlock failure, QObject *context);
    // Takes the scan's uuid, whereas netWorkScanValidateWithValue takes the scanned value. Both
    // are plain strings and are not interchangeable.
    static void netWorkScanSuccessWithScanUuid(const QString &scanUuid, APISuccessBlock success,
        APIFailureBlock failure, QObject *context);
    // Takes no scan uuid, so the arguments cannot say which scan is meant. The same holds for
    // netWorkCancelLoginWithScanSuccess, whose signature is identical.
    static void netWorkLoginWithScanSuccess(
        APISuccessBlock success, APIFailureBlock failure, QObject *context);
    static void netWorkCancelLoginWithScanSuccess(
        APISuccessBlock success, APIFailureBlock failure, QObject *context);
    static void signInSuccess(APISuccessBlock success, APIFailureBlock failure, QObject *context);
    static void feedBackWithContent(
        const QString &content, APISuccessBlock success, APIFailureBlock failure, QObject *context);
    // Only queues the change and returns at once. The outcome is known when a block runs, so a
    // switch on screen that has already moved must be put back if the failure block is called.
    static void setPermitOrderMessage(
        bool value, APISuccessBlock success, APIFailureBlock failure, QObject *context);
    // Reads the setting that setPermitOrderMessage writes. The two are independent requests, so a
    // read queued while a write is still pending may report either value.
    static void getPermitOrderMessageSuccess(
        APISuccessBlock success, APIFailureBlock failure, QObject *context);
    static void netWorkOfflineInfoSuccess(
        APISuccessBlock success, APIFailureBlock failure, QObject *context);
    static void netWorkShouldOfflineSwitchSuccess(
        APISuccessBlock success, APIFailureBlock failure, QObject *context);
    static void getMyAccountManagerInfosuccess(
        APISuccessBlock success, APIFailureBlock failure, QObject *context);
    static void getIndexAuthWithSuc(
        APISuccessBlock success, APIFailureBlock failure, QObject *context);

    // Wallet, bank cards and withdrawal.
    static void getBankListSuccess(
        APISuccessBlock success, APIFailureBlock failure, QObject *context);
    static void getDrawCashInfoSuccess(
        APISuccessBlock success, APIFailureBlock failure, QObject *context);
    // Two adjacent integers, the category first and then authCodeType. Exchanging them compiles
    // without a warning.
    static void getCode(qint64 category, qint64 authCodeType, APISuccessBlock success,
        APIFailureBlock failure, QObject *context);
    // Six strings in a row, with the city before the province, the reverse of the order in which
    // getProvinceListSuccess and getCityByPid are used to pick them. Check the positions one by
    // one when changing a call.
    static void bindBank(const QString &code, const QString &bankName, const QString &cardNo,
        const QString &city, const QString &province, const QString &uname, APISuccessBlock success,
        APIFailureBlock failure, QObject *context);
    // Here the code stands between the two numbers, while drawCashWithBankNo puts it last. Copying
    // the arguments from one call to the other therefore sends the code as a card number.
    static void unbindBankCard(const QString &bankNo, const QString &code, const QString &cardNum,
        APISuccessBlock success, APIFailureBlock failure, QObject *context);
    // The amount goes out with two decimals ("%.2f" of the exact value).
    static void drawCashWithBankNo(const QString &bankNo, const QString &cardNo,
        const sys::Decimal &amount, const QString &code, APISuccessBlock success,
        APIFailureBlock failure, QObject *context);
    static void getProvinceListSuccess(
        APISuccessBlock success, APIFailureBlock failure, QObject *context);
    // Depends on a pid chosen beforehand, so the list of provinces has to be loaded first. If the
    // user changes the province quickly, two answers can be on their way at once, and this call
    // returns no id with which to cancel the older one.
    static void getCityByPid(
        const QString &pid, APISuccessBlock success, APIFailureBlock failure, QObject *context);
    static void validePayPasswordParam(const sys::DictionaryPtr &param, APISuccessBlock success,
        APIFailureBlock failure, QObject *context);

    // Coupons and SMS packages.
    static void addCouponWithValue(qint64 value, qint64 totalCount, qint64 conditionVal,
        const QString &enableDate, const QString &disableDate, qint64 maxDrawCountEveryone,
        APISuccessBlock success, APIFailureBlock failure, QObject *context);
    static void messageInfoWithSuccess(
        APISuccessBlock success, APIFailureBlock failure, QObject *context);
    // The caller chooses the page but not its size, so the length of a page cannot be assumed to
    // match that of other lists.
    static void messageRecordsWithPage(
        qint64 page, APISuccessBlock success, APIFailureBlock failure, QObject *context);
    // A bool parameter silently accepts any number or pointer. Pass a real flag: a non-zero status
    // code would arrive as true.
    static void messageSwitchStatus(
        bool status, APISuccessBlock success, APIFailureBlock failure, QObject *context);
    static void messageCreatePurchaseWithSMSCount(
        qint64 smsCount, APISuccessBlock success, APIFailureBlock failure, QObject *context);

    // Sign-up and charging.
    static void getOrgCourses(
        bool isAll, APISuccessBlock success, APIFailureBlock failure, QObject *context);
    static void getH5PayUrlSuccess(
        APISuccessBlock success, APIFailureBlock failure, QObject *context);
    static void baoMingWithParam(const sys::DictionaryPtr &param, APISuccessBlock success,
        APIFailureBlock failure, QObject *context);
    // The mobile number comes before the sign-up purchase id, although the neighbouring operations
    // start with the id. Both are strings.
    static void baoMingSendSmsPayWithMobile(const QString &mobile, const QString &signUpPurchaseId,
        APISuccessBlock success, APIFailureBlock failure, QObject *context);
    // Sign-up purchase ids are strings throughout this group, while the order operations below
    // take purchaseId as qint64. Moving an id from one group to the other needs a checked
    // conversion, as QString::toLongLong returns 0 for text that is not a number.
    static void baoMingPayCashWithSignUpPurchaseId(const QString &signUpPurchaseId,
        APISuccessBlock success, APIFailureBlock failure, QObject *context);
    static void baoMingGetPhotoWithSignUpPurchaseId(const QString &signUpPurchaseId,
        APISuccessBlock success, APIFailureBlock failure, QObject *context);
    // Several storage ids travel in one string, placed after the remark. The signature says
    // nothing about the separator, so keep the format that the existing callers use.
    static void baoMingSaveNoteWithSignUpPurchaseId(const QString &signUpPurchaseId,
        const QString &remark, const QString &storageIds, APISuccessBlock success,
        APIFailureBlock failure, QObject *context);
    static void baoMingDetailWithSignUpPurchaseId(const QString &signUpPurchaseId,
        APISuccessBlock success, APIFailureBlock failure, QObject *context);
    static void deletePhotoWithId(
        const QString &photoId, APISuccessBlock success, APIFailureBlock failure, QObject *context);

    // Orders.
    static void getOrderInfoSuccess(
        APISuccessBlock success, APIFailureBlock failure, QObject *context);
    // Order status 200 (all), course type 0 (all) and a null key are left out.
    static void netWorkSearchOrderListWithpageNum(qint64 pageNum, qint64 orderStatus,
        qint64 pageSize, qint64 courseType, const QString &key, APISuccessBlock success,
        APIFailureBlock failure, QObject *context);
    // Takes the purchase id as a number, whereas getOrderDetailUrl takes it as a string.
    static void netWorkOrderDetailInfoWithPurchaseId(
        qint64 purchaseId, APISuccessBlock success, APIFailureBlock failure, QObject *context);
    // Its name differs from the next operation's only by "DetailGet", and the signatures are
    // identical. Confusing the two compiles, and one is meant to read an amount while the other is
    // meant to give the money back.
    static void netWorkOrderDetailGetRefundMoneyWithPurchaseId(
        qint64 purchaseId, APISuccessBlock success, APIFailureBlock failure, QObject *context);
    // Returns no id, so a refund that is under way cannot be stopped through cancelRequestWithID.
    // Destroying the context drops both blocks, and the caller then learns nothing of the outcome.
    static void netWorkOrderRefundMoneyWithPurchaseId(
        qint64 purchaseId, APISuccessBlock success, APIFailureBlock failure, QObject *context);
    // The order-centre page of the institution API; every inserted value is percent-encoded.
    static QString getOrderDetailUrl(const QString &purchaseId, qint64 teacherId);

    // Courses, categories and sharing.
    static void getCourseFilterParamsSuccess(
        APISuccessBlock success, APIFailureBlock failure, QObject *context);
    static void getCourseCategorySuccess(
        APISuccessBlock success, APIFailureBlock failure, QObject *context);
    static void addCourseCategoryWithCategoryName(const QString &categoryName,
        APISuccessBlock success, APIFailureBlock failure, QObject *context);
    // The id comes first and the new name second. Both are strings, so a swap shows only in the
    // server's answer.
    static void editCourseCategoryWithCategoryId(const QString &categoryId,
        const QString &categoryName, APISuccessBlock success, APIFailureBlock failure,
        QObject *context);
    static void delCourseCategoryWithId(const QString &categoryId, APISuccessBlock success,
        APIFailureBlock failure, QObject *context);
    // The parameter order is courses, category, course type, while the dictionary is filled as
    // category, course type, courses. The keys decide what each value means, so the two orders
    // need not agree.
    static void relateCourses(const QString &courseIds, const QString &toCategory,
        const QString &toCourseType, APISuccessBlock success, APIFailureBlock failure,
        QObject *context);
    // The ids travel as one string and their sequence is the information being sent, so do not
    // sort or deduplicate them on the way in.
    static void sortCategoryWithIds(const QString &groupIds, APISuccessBlock success,
        APIFailureBlock failure, QObject *context);
    // For a course known by id and type. One known by its course number goes through
    // getShareInfoByCourseNumber, which has another path and another key, so an id passed there is
    // not a substitute.
    static void getShareInfoByCourseId(const QString &courseId, const QString &courseType,
        APISuccessBlock success, APIFailureBlock failure, QObject *context);
    static void getShareInfoByCourseNumber(const QString &courseNumber, APISuccessBlock success,
        APIFailureBlock failure, QObject *context);

    // Recommended courses and teachers.
    static void getRecommendListSuccess(
        APISuccessBlock success, APIFailureBlock failure, QObject *context);
    // Adding takes course ids and their type, but deleting and sorting take recommendation ids.
    // Keep both kinds for each entry of the list, because a course id does not fit the other two
    // operations.
    static void addRecommendCourseWithCourseIds(const QString &courseIds, const QString &courseType,
        APISuccessBlock success, APIFailureBlock failure, QObject *context);
    static void delRecommendCourseWithRecommendId(const QString &recommendIds,
        APISuccessBlock success, APIFailureBlock failure, QObject *context);
    static void sortRecommendCourseWithIds(const QString &recommendIds, APISuccessBlock success,
        APIFailureBlock failure, QObject *context);
    // Unlike the recommended courses, teachers are added, deleted and sorted by the same teacher
    // ids, so no second id has to be kept.
    static void addRecommendTeacherWithTeacherIds(const QString &teacherIds,
        APISuccessBlock success, APIFailureBlock failure, QObject *context);
    static void delRecommendTeacherWithTeacherIds(const QString &teacherIds,
        APISuccessBlock success, APIFailureBlock failure, QObject *context);
    static void sortRecommendTeacherWithTeacherIds(const QString &teacherIds,
        APISuccessBlock success, APIFailureBlock failure, QObject *context);
    static void getTeacherListSuccess(
        APISuccessBlock success, APIFailureBlock failure, QObject *context);

    // Class courses.
    static void netWorkSearchCourseListWithpageNum(qint64 pageNum, qint64 queryStatus,
        qint64 pageSize, qint64 classType, const QString &content, APISuccessBlock success,
        APIFailureBlock failure, QObject *context);
    // Shares its signature with resume and suspend below. Calling it by mistake in their place
    // compiles and asks the server to delete the course.
    static void netWorkDeleteCourseWithCourseNumber(const QString &courseNumber,
        APISuccessBlock success, APIFailureBlock failure, QObject *context);
    // The counterpart of netWorkSuspendCourseWithCourseNumber. The path it posts to reads like the
    // opposite action, so judge by this name and not by the request seen in a log.
    static void netWorkResumeCourseWithCourseNumber(const QString &courseNumber,
        APISuccessBlock success, APIFailureBlock failure, QObject *context);
    static void netWorkSuspendCourseWithCourseNumber(const QString &courseNumber,
        APISuccessBlock success, APIFailureBlock failure, QObject *context);
    static void netWorkEditCourseStudentNumberWithCourseNumber(const QString &courseNumber,
        qint64 editNumber, APISuccessBlock success, APIFailureBlock failure, QObject *context);
    // Has no page size argument, whereas netWorkSearchCourseListWithpageNum does, so a caller
    // cannot tell the last page by comparing it with a size of its own choosing.
    static void netWorkCourseStudentNumberListWithCourseNumber(const QString &courseNumber,
        qint64 pageNum, APISuccessBlock success, APIFailureBlock failure, QObject *context);

    // Schedule.
    static void getDateListHaveLessonsInYear(const QString &year, const QString &month,
        APISuccessBlock success, APIFailureBlock failure, QObject *context);
    // Filters by time and search text together. getLessonListInDay takes the time alone and uses a
    // different path.
    static void getLessonListIn(const QString &time, const QString &searchStr,
        APISuccessBlock success, APIFailureBlock failure, QObject *context);
    static void getLessonListInDay(
        const QString &time, APISuccessBlock success, APIFailureBlock failure, QObject *context);

    // Grabbing students.
    static void getGrabStudentQualificationSuccess(
        APISuccessBlock success, APIFailureBlock failure, QObject *context);
    static void getGrabStudentTotalCountSuccess(
        APISuccessBlock success, APIFailureBlock failure, QObject *context);
    static void grabStudentWithPurchaseId(const QString &purchaseId, const QString &teacherId,
        APISuccessBlock success, APIFailureBlock failure, QObject *context);
    // Carries text and voice in one call. The length stands between the voice's address and its
    // storage id, and those three have to describe the same recording.
    static void sendMsgToStudentWithPurchaseId(const QString &purchaseId, const QString &teacherId,
        const QString &textContent, const QString &voiceUrl, qint64 voiceLen,
        const QString &voiceStorageId, APISuccessBlock success, APIFailureBlock failure,
        QObject *context);
    // Has both a numeric reason and free text. The order is purchase, teacher, reason, text; the
    // integer in third place lets the compiler catch some of the possible mix-ups.
    static void grabStudentFeedbackWithPurchaseId(const QString &purchaseId,
        const QString &teacherId, qint64 reasonId, const QString &textContent,
        APISuccessBlock success, APIFailureBlock failure, QObject *context);
    static void isReceivePushStudentSuccess(
        APISuccessBlock success, APIFailureBlock failure, QObject *context);
    // Writes the flag that isReceivePushStudentSuccess reads. As the answer comes later, two quick
    // changes can be pending together, and no id is returned to cancel the first.
    static void setReceivePushStudent(
        bool receive, APISuccessBlock success, APIFailureBlock failure, QObject *context);
    static void uploadVoiceSuccess(
        APISuccessBlock success, APIFailureBlock failure, QObject *context);

    // Business orders and recommended students.
    static void opportunityPendingWithSuccess(
        APISuccessBlock success, APIFailureBlock failue, QObject *context);
    // Returns the request id, so a list that is reloaded can cancel the page still on its way
    // before it asks for the first page again. Otherwise the older answer could arrive last and be
    // added to the new list.
    static qint64 opportunityListWithPage(
        qint64 page, APISuccessBlock success, APIFailureBlock failure, QObject *context);
    // The name is spelled "Dispath" here and "Dispatch" in the reject operation, so a text search
    // for one does not find the other.
    static void opportunityAcceptWithDispathId(
        qint64 dispatchId, APISuccessBlock success, APIFailureBlock failure, QObject *context);
    // Type 3 reports a time-out, any other type a rejection.
    static void opportunityRejectWithDispatchId(qint64 dispatchId, qint64 type,
        APISuccessBlock success, APIFailureBlock failure, QObject *context);
    // The page size is the caller's choice here. Keep it the same from page to page: with 20
    // entries page 2 starts after the 20th, with 10 after the 10th, so changing it midway repeats
    // or skips entries.
    static void dataSourceOfStudentWithPage(qint64 page, qint64 pageSize, APISuccessBlock success,
        APIFailureBlock failure, QObject *context);
    static void dataSourceOfStudentDetailWithKey(
        const QString &key, APISuccessBlock success, APIFailureBlock failure, QObject *context);
    // Returns the request id, which lets a repeated check cancel the previous one if it has not
    // been answered yet.
    static qint64 getOpportunityRemindWithTime(
        const QString &time, APISuccessBlock success, APIFailureBlock failure, QObject *context);

    // Call-back.
    static qint64 opportunityThridCallWithNumber(const QString &number, qint64 dispatchId,
        APISuccessBlock success, APIFailureBlock failure, QObject *context);
    // The variant for a caller that holds a key and no number; it takes no dispatch id. Like the
    // number variant, it returns an id that can be cancelled.
    static qint64 opportunityThridCallWithKey(
        const QString &key, APISuccessBlock success, APIFailureBlock failure, QObject *context);
    static void netWorkGetAllInstituionServiceCallSuccess(
        APISuccessBlock success, APIFailureBlock failure, QObject *context);
    static void netWorkGetVirtualCallNumber(const QString &key, const QString &mobile,
        APISuccessBlock success, APIFailureBlock failure, QObject *context);

    // Institution profile.
    static void createOrgTask(const sys::DictionaryPtr &param, APISuccessBlock success,
        APIFailureBlock failure, QObject *context);
    static void getServiceBaseInfoSuccess(
        APISuccessBlock success, APIFailureBlock failure, QObject *context);
    // Logo, name, summary and lesson types are saved by separate requests. A form that saves
    // several of them can end with some stored and others not, so each result has to be handled by
    // itself.
    static void saveLogoTask(const sys::DictionaryPtr &param, APISuccessBlock success,
        APIFailureBlock failure, QObject *context);
    static void saveNameTask(const sys::DictionaryPtr &param, APISuccessBlock success,
        APIFailureBlock failure, QObject *context);
    static void saveSummaryTask(const sys::DictionaryPtr &param, APISuccessBlock success,
        APIFailureBlock failure, QObject *context);
    static void saveLessonTypeTask(const sys::DictionaryPtr &param, APISuccessBlock success,
        APIFailureBlock failure, QObject *context);
    static void getAllClassTypeWithLevel(
        const QString &level, APISuccessBlock success, APIFailureBlock failure, QObject *context);
    static void getOrgCertificateInfoSuccess(
        APISuccessBlock success, APIFailureBlock failure, QObject *context);
    static void saveOrgCertificateInfoTask(const sys::DictionaryPtr &param, APISuccessBlock success,
        APIFailureBlock failure, QObject *context);
    static void getInitTaskSuccess(
        APISuccessBlock success, APIFailureBlock failure, QObject *context);
    static void saveInitTask(const sys::DictionaryPtr &param, APISuccessBlock success,
        APIFailureBlock failure, QObject *context);
    static void inviteTeacher(const sys::DictionaryPtr &param, APISuccessBlock success,
        APIFailureBlock failure, QObject *context);
    static void addVoiceInfoDetail(const sys::DictionaryPtr &param, APISuccessBlock success,
        APIFailureBlock failure, QObject *context);
    static void getVoiceInfoDetailSuccess(
        APISuccessBlock success, APIFailureBlock failure, QObject *context);
    static void deleteVoiceWithParam(const sys::DictionaryPtr &param, APISuccessBlock success,
        APIFailureBlock failure, QObject *context);
    static void setPhotosSortTask(const sys::DictionaryPtr &param, APISuccessBlock success,
        APIFailureBlock failure, QObject *context);
    static void deletePhotosTask(const sys::DictionaryPtr &param, APISuccessBlock success,
        APIFailureBlock failure, QObject *context);

    // Service phones and call-back phones (reading and writing share one path).
    static void getServiceTelphoneWithParam(const sys::DictionaryPtr &param,
        APISuccessBlock success, APIFailureBlock failure, QObject *context);
    // Because reading and writing use one path, only the parameters tell the server which is
    // meant. A dictionary prepared for getServiceTelphoneWithParam must not be passed here
    // unchanged.
    static void setServiceTelphoneWithParam(const sys::DictionaryPtr &param,
        APISuccessBlock success, APIFailureBlock failure, QObject *context);
    static void getHasPhone400Success(
        APISuccessBlock success, APIFailureBlock failure, QObject *context);
    static void UpdatePhone400Task(const sys::DictionaryPtr &param, APISuccessBlock success,
        APIFailureBlock failure, QObject *context);
    static void getOpportunityPhoneSuccess(
        APISuccessBlock success, APIFailureBlock failure, QObject *context);
    static void UpdateOpportunityPhoneTask(const sys::DictionaryPtr &param, APISuccessBlock success,
        APIFailureBlock failure, QObject *context);

    // Reviews.
    static void getOrgStuCommentListWithType(qint64 type, qint64 nextCursor,
        APISuccessBlock success, APIFailureBlock failure, QObject *context);
    // The comment's id comes first and the reply text second, both as strings.
    static void orgReplyStuCommentWithComment_id(const QString &commentId, const QString &info,
        APISuccessBlock success, APIFailureBlock failure, QObject *context);
    static void orgDeleteInviteCommentWithComment_id(const QString &commentId,
        APISuccessBlock success, APIFailureBlock failure, QObject *context);
    // A blank time (null, or only white space and line breaks) is left out.
    static void getOrgCommentWithPre_time(
        const QString &preTime, APISuccessBlock success, APIFailureBlock failure, QObject *context);

    // Home page, discover, launch advertisement.
    static qint64 homeGetDataWithSuccess(
        APISuccessBlock success, APIFailureBlock failure, QObject *context);
    static void getBannerInfoSuccess(
        APISuccessBlock success, APIFailureBlock failure, QObject *context);
    static void getRecentVisitorSuccess(
        APISuccessBlock success, APIFailureBlock failure, QObject *context);
    static void getBaseInfoSuccess(
        APISuccessBlock success, APIFailureBlock failure, QObject *context);
    // A GET: code 11 is an ordinary failure here.
    static void getTeacherCourseInfoSuccess(
        APISuccessBlock success, APIFailureBlock failure, QObject *context);
    static void getDiscoverListInfoSuccess(
        APISuccessBlock success, APIFailureBlock failure, QObject *context);
    static void getLaunchAdSuccess(
        APISuccessBlock success, APIFailureBlock failure, QObject *context);
    static void getPVInfoSuccess(
        APISuccessBlock success, APIFailureBlock failure, QObject *context);

    // Statistics.
    static void dataAnalysisSummaryWithSuccess(
        APISuccessBlock success, APIFailureBlock failure, QObject *context);
    // Type 1: page views; any other type: visitors.
    static void dataAnalysisWithType(qint64 type, const QString &range, const QString &unit,
        APISuccessBlock success, APIFailureBlock failure, QObject *context);
    static void dataAnalysisSourceUvWithRange(
        const QString &range, APISuccessBlock success, APIFailureBlock failure, QObject *context);
    // Takes a page besides the range, so start again at the first page when the range changes; a
    // page number counted in one range means nothing in another.
    static void dataAnalysisDetailPvWithRange(const QString &range, qint64 page,
        APISuccessBlock success, APIFailureBlock failure, QObject *context);
    static void dataTransformStatisticsWithSuccess(
        APISuccessBlock success, APIFailureBlock failure, QObject *context);
};

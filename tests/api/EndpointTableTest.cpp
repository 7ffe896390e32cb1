// Every endpoint of the three catalogues against the local server: method, path as sent and
// exactly the parameters of its own (the common parameters aside), then the success block.
#include "api/APIInstitutionWrapper.h"
#include "api/APITeacherWrapper.h"
#include "api/APIWrapper.h"
#include "api/EndpointTestSupport.h"
#include "api/NSDictionaryJsonObject.h"
#include "support/TestSupport.h"
#include "sys/Decimal.h"

#include <QUrl>

#include <functional>
#include <map>
#include <optional>
#include <set>

using apitest::BlockRecord;
using testsupport::RecordedRequest;

namespace {

// The task id of the operations that return one, nothing for the others.
using Call = std::function<std::optional<qint64>(APISuccessBlock, APIFailureBlock, QObject *)>;
using Fields = std::map<QString, QString>;

// One row of the table, used by two tests: the parameterised one compares the request with the
// whole row, and the money test takes only the name and the call. Rows are filled by position, so
// a new member belongs at the end with a default value, as queryPrefix has; anywhere else it would
// shift the values of the existing rows.
struct EndpointCase {
    // Becomes the last part of the test's name, so it has to be unique and made of letters and
    // digits. The money test also selects its rows by this text, so renaming a row there means
    // changing its set as well.
    const char *name;
    // Holds the endpoint's own arguments; the blocks and the context come in at run time, so each
    // run records into its own BlockRecord. Some arguments select the endpoint and are not sent.
    // dataAnalysisWithType goes to orgPv.do for type 1 and orgUv.do for type 2, and
    // opportunityRejectWithDispatchId goes to timeOut.do for type 3 but to reject2.do for 1 and 4.
    Call call;
    // Compared with the recorded request, and also decides where the parameters are looked for:
    // the query for "GET", the form body otherwise.
    QByteArray method;
    // The path as sent, after the server's root ("//" where a path begins with "/").
    QString path;
    // The complete set of own parameters, as text. An absent key and an empty value are different:
    // opportunityRemindNoTime sends no "time", while thirdCallNoNumber sends "useMobile" with an
    // empty value. Defaults count too: registerGetCodeBare passes an empty country code and
    // expects "86". For the order list, status 200 and course type 0 are left out, but status 0 is
    // sent. The dispatch id 9007199254740993 is 2^53 + 1, which a double would turn into ...992.
    Fields fields;
    // For a GET: how the query starts, before the common parameters.
    QString queryPrefix = QString();
};

// GoogleTest uses this to print the parameter of a failing test. It finds the operator by
// argument-dependent lookup, so it has to stay in the same namespace as EndpointCase; without it
// the output would be a dump of the object's bytes.
std::ostream &operator<<(std::ostream &os, const EndpointCase &c)
{
    return os << c.name;
}

using I = APIInstitutionWrapper;
using A = APIWrapper;

// Wraps a call whose result is of no interest. The expression is pasted into the lambda, so the
// rows have to use the parameter names s, f and c exactly. Its commas must stay inside
// parentheses, or the preprocessor would take them as separating macro arguments; braces alone do
// not protect them. With an operation that returns a task id this compiles too, but drops the id,
// and the test then skips its id checks.
#define CALL(expr)                                                                                 \
    [](APISuccessBlock s, APIFailureBlock f, QObject *c) -> std::optional<qint64> {                \
        expr;                                                                                      \
        return std::nullopt;                                                                       \
    }
// For operations that return their task id, which the test then compares with the id of the
// request that went out. An operation returning void does not compile here, so a row cannot claim
// an id that does not exist.
#define TASK(expr)                                                                                 \
    [](APISuccessBlock s, APIFailureBlock f, QObject *c) -> std::optional<qint64> { return expr; }

// Spells out the list's type so that the rows can write nested braces with mixed values, such as a
// text next to the number 9.5, which is expected in the form as "9.5". The rows call it inside
// CALL, so the dictionary is built when the lambda runs and each run gets a new one.
sys::DictionaryPtr dict(std::initializer_list<std::pair<const QString, sys::Value>> items)
{
    return sys::Dictionary::create(items);
}

const QString kNull;

// clang-format off
const std::vector<EndpointCase> kCases = {
    // Account and settings.
    {"loginMaster", CALL(I::loginMasterParam(dict({{"mobile", "138"}, {"password", "pw"}, {"countryCode", "86"}}), s, f, c)),
        "POST", "/app/orgInfo/login.do", {{"mobile", "138"}, {"password", "pw"}, {"countryCode", "86"}}},
    {"loginEmployee", CALL(I::loginEmployeeParam(dict({{"userName", "u"}, {"password", "pw"}}), s, f, c)),
        "POST", "/app/orgInfo/cascadeLogin.do", {{"userName", "u"}, {"password", "pw"}}},
    {"forgotpwd", CALL(I::forgotpwdWithParam(dict({{"type", "1"}, {"mobile", "138"}, {"countryCode", "+86"}, {"captcha", "ab"}}), s, f, c)),
        "POST", "/app/forgotpwd/codeWithCaptcha.do", {{"type", "1"}, {"mobile", "138"}, {"countryCode", "+86"}, {"captcha", "ab"}}},
    {"forgotpwdModify", CALL(I::forgotpwdmodifyWithParam(dict({{"code", "1234"}, {"mobile", "138"}}), s, f, c)),
        "POST", "/app/forgotpwd/modify.do", {{"code", "1234"}, {"mobile", "138"}}},
    {"registerGetCodeFull", CALL(I::registerGetCodeWithMobile("138", "10", "852", "xy", s, f, c)),
        "POST", "/app/registry/codeWithCaptcha.do", {{"mobile", "138"}, {"countryCode", "852"}, {"captcha", "xy"}, {"type", "10"}}},
    {"registerGetCodeBare", CALL(I::registerGetCodeWithMobile("138", QString(), "", QString(), s, f, c)),
        "POST", "/app/registry/codeWithCaptcha.do", {{"mobile", "138"}, {"countryCode", "86"}}},
    {"registerVerifyCode", CALL(I::registerVerifyCodeWithMobile("138", "1", "5678", s, f, c)),
        "POST", "/app/registry/valCode.do", {{"mobile", "138"}, {"countryCode", "1"}, {"code", "5678"}}},
    {"registerVerifyCodeEmpty", CALL(I::registerVerifyCodeWithMobile("138", QString(), "", s, f, c)),
        "POST", "/app/registry/valCode.do", {{"mobile", "138"}, {"countryCode", "86"}}},
    {"registerAccountFull", CALL(I::registerAccountWithPassWord("pw", "138", "", "+", "139", s, f, c)),
        "POST", "/app/registry/regist.do", {{"password", "pw"}, {"mobile", "138"}, {"countryCode", "86"}, {"symbol", "+"}, {"smMobile", "139"}}},
    {"registerAccountBare", CALL(I::registerAccountWithPassWord("pw", "138", "44", QString(), "", s, f, c)),
        "POST", "/app/registry/regist.do", {{"password", "pw"}, {"mobile", "138"}, {"countryCode", "44"}}},
    {"getGlobalMobile", CALL(I::getGlobalMobileSuccess(s, f, c)), "POST", "/api/getGlobalMobile.do", {}},
    {"scanValidate", CALL(I::netWorkScanValidateWithValue("qr text", s, f, c)), "POST", "/service/scanValidate.do", {{"value", "qr text"}}},
    {"scanSuccess", CALL(I::netWorkScanSuccessWithScanUuid("u-1", s, f, c)), "POST", "/service/scanSuccess.do", {{"scanUuid", "u-1"}}},
    {"scanLogin", CALL(I::netWorkLoginWithScanSuccess(s, f, c)), "POST", "/service/scanLogin.do", {}},
    {"scanCancel", CALL(I::netWorkCancelLoginWithScanSuccess(s, f, c)), "POST", "/service/scanCancel.do", {}},
    {"signIn", CALL(I::signInSuccess(s, f, c)), "POST", "/app/integral/sign_in.do", {}},
    {"feedBack", CALL(I::feedBackWithContent("好用", s, f, c)), "POST", "//service/advise.do", {{"content", "好用"}}},
    {"setPermitOrderMessageYes", CALL(I::setPermitOrderMessage(true, s, f, c)), "POST", "//service/msgSendConfig.do", {{"value", "1"}}},
    {"setPermitOrderMessageNo", CALL(I::setPermitOrderMessage(false, s, f, c)), "POST", "//service/msgSendConfig.do", {{"value", "0"}}},
    {"getPermitOrderMessage", CALL(I::getPermitOrderMessageSuccess(s, f, c)), "POST", "//service/getMsgSendConfig.do", {}},
    {"offlineInfo", CALL(I::netWorkOfflineInfoSuccess(s, f, c)), "POST", "/service/getOffLineContent.do", {}},
    {"offlineSwitch", CALL(I::netWorkShouldOfflineSwitchSuccess(s, f, c)), "POST", "/app/offLineSwitch.do", {}},
    {"accountManagerInfo", CALL(I::getMyAccountManagerInfosuccess(s, f, c)), "POST", "/service/getManaTeacherInfo.do", {}},
    {"indexAuth", CALL(I::getIndexAuthWithSuc(s, f, c)), "POST", "/service/auth.do", {}},

    // Wallet, bank cards, withdrawal.
    {"bankList", CALL(I::getBankListSuccess(s, f, c)), "POST", "/service/getBankList.do", {}},
    {"drawCashInfo", CALL(I::getDrawCashInfoSuccess(s, f, c)), "POST", "/service/drawCashInfo.do", {}},
    {"getCode", CALL(I::getCode(1, 2, s, f, c)), "POST", "/service/getCode.do", {{"category", "1"}, {"type", "2"}}},
    {"bindBank", CALL(I::bindBank("code1", "工商银行", "6222", "杭州", "浙江", "张三", s, f, c)),
        "POST", "/service/bindBank.do", {{"bankName", "工商银行"}, {"code", "code1"}, {"card", "6222"}, {"province", "浙江"}, {"uname", "张三"}, {"city", "杭州"}}},
    {"unbindBankCardFull", CALL(I::unbindBankCard("b1", "c1", "6222", s, f, c)),
        "POST", "/service/unbindBankCard.do", {{"bankNo", "b1"}, {"code", "c1"}, {"cardNum", "6222"}}},
    {"unbindBankCardNoBank", CALL(I::unbindBankCard(QString(), "c1", "6222", s, f, c)),
        "POST", "/service/unbindBankCard.do", {{"code", "c1"}, {"cardNum", "6222"}}},
    {"drawCash", CALL(I::drawCashWithBankNo("b1", "6222", *sys::Decimal::fromString("100"), "c1", s, f, c)),
        "POST", "/service/drawCash.do", {{"bankNo", "b1"}, {"cardNum", "6222"}, {"amount", "100.00"}, {"code", "c1"}}},
    // As binary floating point 1.005 sits just below and would print "1.00".
    {"drawCashFraction", CALL(I::drawCashWithBankNo("b1", "6222", *sys::Decimal::fromString("1.005"), "c1", s, f, c)),
        "POST", "/service/drawCash.do", {{"bankNo", "b1"}, {"cardNum", "6222"}, {"amount", "1.01"}, {"code", "c1"}}},
    {"provinceList", CALL(I::getProvinceListSuccess(s, f, c)), "POST", "/service/getProvince.do", {}},
    {"cityByPid", CALL(I::getCityByPid("33", s, f, c)), "POST", "/service/getCityByPid.do", {{"area_id", "33"}}},
    {"validePayPassword", CALL(I::validePayPasswordParam(dict({{"password", "123456"}}), s, f, c)),
        "POST", "/app/finance/validatePayPwd.do", {{"password", "123456"}}},

    // Coupons and SMS.
    {"addCoupon", CALL(I::addCouponWithValue(10, 100, 50, "2024-01-01", "2024-02-01", 2, s, f, c)),
        "POST", "/app/coupon/add.do", {{"value", "10"}, {"totalCount", "100"}, {"requireVal", "50"}, {"effectTime", "2024-01-01"}, {"expireTime", "2024-02-01"}, {"maxRecvCount", "2"}}},
    {"messageInfo", CALL(I::messageInfoWithSuccess(s, f, c)), "POST", "/app/message/info.do", {}},
    {"messageRecords", CALL(I::messageRecordsWithPage(3, s, f, c)), "POST", "/app/message/records.do", {{"page", "3"}}},
    {"messageSwitch", CALL(I::messageSwitchStatus(true, s, f, c)), "POST", "/app/message/switchStatus.do", {{"status", "1"}}},
    {"messagePurchase", CALL(I::messageCreatePurchaseWithSMSCount(500, s, f, c)), "POST", "/app/message/genPurchase.do", {{"smsCount", "500"}}},

    // Sign-up and charging.
    {"orgCourses", CALL(I::getOrgCourses(false, s, f, c)), "POST", "/app/baoming/getOrgCourses.do", {{"isAll", "0"}}},
    {"h5PayUrl", CALL(I::getH5PayUrlSuccess(s, f, c)), "POST", "/app/baoming/getH5Pay.do", {}},
    {"baoMing", CALL(I::baoMingWithParam(dict({{"studentName", "李四"}, {"totalPrice", 9.5}}), s, f, c)),
        "POST", "/app/baoming/signup.do", {{"studentName", "李四"}, {"totalPrice", "9.5"}}},
    {"baoMingSendSms", CALL(I::baoMingSendSmsPayWithMobile("138", "p1", s, f, c)),
        "POST", "/app/baoming/sendSms.do", {{"mobile", "138"}, {"signupPurchaseId", "p1"}}},
    {"baoMingPayCash", CALL(I::baoMingPayCashWithSignUpPurchaseId("p1", s, f, c)), "POST", "/app/baoming/payByCash.do", {{"signupPurchaseId", "p1"}}},
    {"baoMingGetPhoto", CALL(I::baoMingGetPhotoWithSignUpPurchaseId("p1", s, f, c)), "POST", "/app/baoming/getPayPicture.do", {{"signupPurchaseId", "p1"}}},
    {"baoMingSaveNote", CALL(I::baoMingSaveNoteWithSignUpPurchaseId("p1", "备注", "s1,s2", s, f, c)),
        "POST", "/app/baoming/addOrgSignupStorage.do", {{"signupPurchaseId", "p1"}, {"remark", "备注"}, {"storageIds", "s1,s2"}}},
    {"baoMingDetail", CALL(I::baoMingDetailWithSignUpPurchaseId("p1", s, f, c)), "POST", "/app/baoming/getCourseInfo.do", {{"signupPurchaseId", "p1"}}},
    {"deletePhoto", CALL(I::deletePhotoWithId("7", s, f, c)), "POST", "/app/baoming/delOrgSignupStorage.do", {{"id", "7"}}},

    // Orders.
    {"orderInfo", CALL(I::getOrderInfoSuccess(s, f, c)), "POST", "/service/getOrgOrderInfo.do", {}},
    {"orderListAll", CALL(I::netWorkSearchOrderListWithpageNum(1, 200, 20, 0, QString(), s, f, c)),
        "POST", "/app/orderinfo/query.do", {{"pageNum", "1"}, {"pageSize", "20"}}},
    {"orderListStatusZero", CALL(I::netWorkSearchOrderListWithpageNum(2, 0, 20, 3, "王", s, f, c)),
        "POST", "/app/orderinfo/query.do", {{"pageNum", "2"}, {"pageSize", "20"}, {"orderStatus", "0"}, {"courseType", "3"}, {"key", "王"}}},
    {"orderDetail", CALL(I::netWorkOrderDetailInfoWithPurchaseId(9000000001LL, s, f, c)), "POST", "/app/orderinfo/detail.do", {{"purchaseId", "9000000001"}}},
    {"orderRefundMoney", CALL(I::netWorkOrderDetailGetRefundMoneyWithPurchaseId(5, s, f, c)), "POST", "/app/orderinfo/getRefundMoney.do", {{"purchaseId", "5"}}},
    {"orderRefund", CALL(I::netWorkOrderRefundMoneyWithPurchaseId(5, s, f, c)), "POST", "/app/orderinfo/refund.do", {{"purchaseId", "5"}}},

    // Courses, categories, sharing.
    {"courseFilter", CALL(I::getCourseFilterParamsSuccess(s, f, c)), "POST", "/app/course/searchParam.do", {}},
    {"courseCategory", CALL(I::getCourseCategorySuccess(s, f, c)), "POST", "/app/course/group/list.do", {}},
    {"addCategory", CALL(I::addCourseCategoryWithCategoryName("数学", s, f, c)), "POST", "/app/course/group/add.do", {{"name", "数学"}}},
    {"editCategory", CALL(I::editCourseCategoryWithCategoryId("g1", "英语", s, f, c)), "POST", "/app/course/group/edit.do", {{"groupId", "g1"}, {"name", "英语"}}},
    {"delCategory", CALL(I::delCourseCategoryWithId("g1", s, f, c)), "POST", "/app/course/group/del.do", {{"groupId", "g1"}}},
    {"relateCourses", CALL(I::relateCourses("c1,c2", "g1", "2", s, f, c)),
        "POST", "/app/course/group/relate.do", {{"groupId", "g1"}, {"courseType", "2"}, {"courseIds", "c1,c2"}}},
    {"sortCategory", CALL(I::sortCategoryWithIds("g2,g1", s, f, c)), "POST", "/app/course/group/order.do", {{"groupIds", "g2,g1"}}},
    {"shareByCourseId", CALL(I::getShareInfoByCourseId("c1", "1", s, f, c)), "POST", "/app/course/share.do", {{"courseId", "c1"}, {"courseType", "1"}}},
    {"shareByCourseNumber", CALL(I::getShareInfoByCourseNumber("n1", s, f, c)), "POST", "/appClassCourse/shareCourse.do", {{"courseNumber", "n1"}}},

    // Recommended courses and teachers.
    {"recommendList", CALL(I::getRecommendListSuccess(s, f, c)), "POST", "/app/course/recommend/list.do", {}},
    {"addRecommendCourse", CALL(I::addRecommendCourseWithCourseIds("c1", "1", s, f, c)), "POST", "/app/course/recommend/add.do", {{"courseIds", "c1"}, {"courseType", "1"}}},
    {"delRecommendCourse", CALL(I::delRecommendCourseWithRecommendId("r1", s, f, c)), "POST", "/app/course/recommend/del.do", {{"recommendIds", "r1"}}},
    {"sortRecommendCourse", CALL(I::sortRecommendCourseWithIds("r2,r1", s, f, c)), "POST", "/app/course/recommend/order.do", {{"recommendIds", "r2,r1"}}},
    {"addRecommendTeacher", CALL(I::addRecommendTeacherWithTeacherIds("t1", s, f, c)), "POST", "/app/teacher/recommend/add.do", {{"teacherIds", "t1"}}},
    {"delRecommendTeacher", CALL(I::delRecommendTeacherWithTeacherIds("t1", s, f, c)), "POST", "/app/teacher/recommend/del.do", {{"teacherIds", "t1"}}},
    {"sortRecommendTeacher", CALL(I::sortRecommendTeacherWithTeacherIds("t2,t1", s, f, c)), "POST", "/app/teacher/recommend/order.do", {{"teacherIds", "t2,t1"}}},
    {"teacherList", CALL(I::getTeacherListSuccess(s, f, c)), "POST", "/service/getTeacherList.do", {}},

    // Class courses.
    {"courseListBare", CALL(I::netWorkSearchCourseListWithpageNum(1, 2, 10, 3, QString(), s, f, c)),
        "POST", "/appClassCourse/search.do", {{"pageNum", "1"}, {"queryStatus", "2"}, {"pageSize", "10"}, {"classType", "3"}}},
    {"courseListContent", CALL(I::netWorkSearchCourseListWithpageNum(1, 2, 10, 3, "钢琴", s, f, c)),
        "POST", "/appClassCourse/search.do", {{"pageNum", "1"}, {"queryStatus", "2"}, {"pageSize", "10"}, {"classType", "3"}, {"content", "钢琴"}}},
    {"deleteCourse", CALL(I::netWorkDeleteCourseWithCourseNumber("n1", s, f, c)), "POST", "/appClassCourse/deleteClassCourse.do", {{"courseNumber", "n1"}}},
    {"resumeCourse", CALL(I::netWorkResumeCourseWithCourseNumber("n1", s, f, c)), "POST", "/appClassCourse/suspendEnrolling.do", {{"courseNumber", "n1"}}},
    {"suspendCourse", CALL(I::netWorkSuspendCourseWithCourseNumber("n1", s, f, c)), "POST", "/appClassCourse/suspendEnrolled.do", {{"courseNumber", "n1"}}},
    {"editStudentNumberZero", CALL(I::netWorkEditCourseStudentNumberWithCourseNumber("n1", 0, s, f, c)),
        "POST", "/appClassCourse/editCourseStuNum.do", {{"courseNumber", "n1"}, {"editNumber", "0"}}},
    {"signedList", CALL(I::netWorkCourseStudentNumberListWithCourseNumber("n1", 2, s, f, c)),
        "POST", "/appClassCourse/getSignedList.do", {{"courseNumber", "n1"}, {"pageNum", "2"}}},

    // Schedule.
    {"lessonMarks", CALL(I::getDateListHaveLessonsInYear("2024", "5", s, f, c)), "POST", "/app/lesson/mark.do", {{"year", "2024"}, {"month", "5"}}},
    {"lessonSearch", CALL(I::getLessonListIn("2024-05-01", "王", s, f, c)), "POST", "/app/lesson/search.do", {{"time", "2024-05-01"}, {"query", "王"}}},
    {"lessonDay", CALL(I::getLessonListInDay("2024-05-01", s, f, c)), "POST", "/app/lesson/list.do", {{"time", "2024-05-01"}, {"next_cursor", "1"}}},

    // Student sources.
    {"grabQualification", CALL(I::getGrabStudentQualificationSuccess(s, f, c)), "POST", "/app/rtb/auth.do", {}},
    {"grabTotalCount", CALL(I::getGrabStudentTotalCountSuccess(s, f, c)), "POST", "/app/rtb/getHeader.do", {}},
    {"grabStudent", CALL(I::grabStudentWithPurchaseId("p1", "t1", s, f, c)), "POST", "/app/rtb/bid.do", {{"purchaseId", "p1"}, {"teacherId", "t1"}}},
    {"sendTextMsg", CALL(I::sendMsgToStudentWithPurchaseId("p1", "t1", "你好", "", 0, "", s, f, c)),
        "POST", "/app/rtb/sendMsg.do", {{"purchaseId", "p1"}, {"teacherId", "t1"}, {"text", "你好"}, {"voiceUrl", ""}, {"voiceLen", "0"}, {"storageId", ""}}},
    {"sendVoiceMsg", CALL(I::sendMsgToStudentWithPurchaseId("p1", "t1", QString(), "http://v/1.mp3", 12, "s9", s, f, c)),
        "POST", "/app/rtb/sendMsg.do", {{"purchaseId", "p1"}, {"teacherId", "t1"}, {"text", ""}, {"voiceUrl", "http://v/1.mp3"}, {"voiceLen", "12"}, {"storageId", "s9"}}},
    {"grabFeedback", CALL(I::grabStudentFeedbackWithPurchaseId("p1", "t1", 4, "电话空号", s, f, c)),
        "POST", "/app/rtb/feedback.do", {{"purchaseId", "p1"}, {"teacherId", "t1"}, {"reason", "4"}, {"text", "电话空号"}}},
    {"isReceivePush", CALL(I::isReceivePushStudentSuccess(s, f, c)), "POST", "/app/rtb/receivePush.do", {}},
    {"setReceivePushYes", CALL(I::setReceivePushStudent(true, s, f, c)), "POST", "/app/rtb/setReceivePush.do", {{"push", "true"}}},
    {"setReceivePushNo", CALL(I::setReceivePushStudent(false, s, f, c)), "POST", "/app/rtb/setReceivePush.do", {{"push", "false"}}},
    {"uploadVoice", CALL(I::uploadVoiceSuccess(s, f, c)), "POST", "/app/rtb/upload.do", {}},
    {"opportunityPending", CALL(I::opportunityPendingWithSuccess(s, f, c)), "POST", "/app/recommend/pending2.do", {}},
    {"opportunityList", TASK(I::opportunityListWithPage(2, s, f, c)), "POST", "/app/recommend/list2.do", {{"page", "2"}}},
    {"opportunityAccept", CALL(I::opportunityAcceptWithDispathId(9007199254740993LL, s, f, c)),
        "POST", "/app/recommend/accept2.do", {{"dispatch_id", "9007199254740993"}}},
    {"opportunityReject", CALL(I::opportunityRejectWithDispatchId(8, 1, s, f, c)), "POST", "/app/recommend/reject2.do", {{"dispatch_id", "8"}}},
    {"opportunityRejectTypeFour", CALL(I::opportunityRejectWithDispatchId(8, 4, s, f, c)), "POST", "/app/recommend/reject2.do", {{"dispatch_id", "8"}}},
    {"opportunityTimeOut", CALL(I::opportunityRejectWithDispatchId(8, 3, s, f, c)), "POST", "/app/recommend/timeOut.do", {{"dispatch_id", "8"}}},
    {"studentSourceList", CALL(I::dataSourceOfStudentWithPage(1, 20, s, f, c)), "POST", "/app/recommend/opportunityList.do", {{"page", "1"}, {"pageSize", "20"}}},
    {"studentSourceDetail", CALL(I::dataSourceOfStudentDetailWithKey("k1", s, f, c)), "POST", "/app/recommend/opportunityDetail.do", {{"key", "k1"}}},
    {"opportunityRemind", TASK(I::getOpportunityRemindWithTime("1700000000", s, f, c)), "POST", "/app/recommend/opportunityRemind.do", {{"time", "1700000000"}}},
    {"opportunityRemindNoTime", TASK(I::getOpportunityRemindWithTime(QString(), s, f, c)), "POST", "/app/recommend/opportunityRemind.do", {}},
    {"thirdCallNumber", TASK(I::opportunityThridCallWithNumber("139", 9007199254740993LL, s, f, c)),
        "POST", "/app/recommend/call.do", {{"useMobile", "139"}, {"dispatch_id", "9007199254740993"}}},
    {"thirdCallNoNumber", TASK(I::opportunityThridCallWithNumber(QString(), 5, s, f, c)),
        "POST", "/app/recommend/call.do", {{"useMobile", ""}, {"dispatch_id", "5"}}},
    {"thirdCallEmptyNumber", TASK(I::opportunityThridCallWithNumber("", 5, s, f, c)),
        "POST", "/app/recommend/call.do", {{"useMobile", ""}, {"dispatch_id", "5"}}},
    {"thirdCallKey", TASK(I::opportunityThridCallWithKey("k1", s, f, c)), "POST", "/app/recommend/opportunityCall.do", {{"key", "k1"}}},
    {"serviceCallList", CALL(I::netWorkGetAllInstituionServiceCallSuccess(s, f, c)), "POST", "/app/recommend/getMobileList.do", {}},
    {"virtualCallNumber", CALL(I::netWorkGetVirtualCallNumber("k1", "138", s, f, c)),
        "POST", "/app/recommend/opportunityNewCall.do", {{"key", "k1"}, {"mobile", "138"}}},

    // Institution profile.
    {"createOrg", CALL(I::createOrgTask(dict({{"name", "机构"}}), s, f, c)), "POST", "/app/orginfo/save.do", {{"name", "机构"}}},
    {"serviceBaseInfo", CALL(I::getServiceBaseInfoSuccess(s, f, c)), "POST", "//service/getBaseInfo.do", {}},
    {"saveLogo", CALL(I::saveLogoTask(dict({{"storageId", "s1"}, {"id", "1"}}), s, f, c)), "POST", "//service/uploadLogo.do", {{"storageId", "s1"}, {"id", "1"}}},
    {"saveName", CALL(I::saveNameTask(dict({{"shortName", "小"}, {"id", "1"}}), s, f, c)), "POST", "//service/updateShortName.do", {{"shortName", "小"}, {"id", "1"}}},
    {"saveSummary", CALL(I::saveSummaryTask(dict({{"summery", "简介"}, {"id", "1"}}), s, f, c)), "POST", "//service/updateSummery.do", {{"summery", "简介"}, {"id", "1"}}},
    {"saveLessonType", CALL(I::saveLessonTypeTask(dict({{"subjectId", "3"}}), s, f, c)), "POST", "/service/updateSubject.do", {{"subjectId", "3"}}},
    {"classTypes", CALL(I::getAllClassTypeWithLevel("2", s, f, c)), "POST", "/api/getSubjectList.do", {{"level", "2"}}},
    {"certificateInfo", CALL(I::getOrgCertificateInfoSuccess(s, f, c)), "POST", "/app/orgInfo/getIdInfo.do", {}},
    {"saveCertificate", CALL(I::saveOrgCertificateInfoTask(dict({{"orgType", "1"}}), s, f, c)), "POST", "/app/orgInfo/saveIdInfo.do", {{"orgType", "1"}}},
    {"initTask", CALL(I::getInitTaskSuccess(s, f, c)), "POST", "/app/index/initTask/get.do", {}},
    {"saveInitTask", CALL(I::saveInitTask(dict({{"jianJie", "j"}, {"biaoQian", "b"}}), s, f, c)), "POST", "/app/index/initTask/save.do", {{"jianJie", "j"}, {"biaoQian", "b"}}},
    {"inviteTeacher", CALL(I::inviteTeacher(dict({{"name", "n"}, {"mobile", "138"}}), s, f, c)), "POST", "/app/index/teacher/invite.do", {{"name", "n"}, {"mobile", "138"}}},
    {"addVoice", CALL(I::addVoiceInfoDetail(dict({{"audio_url", "u"}, {"audio_length", "12"}}), s, f, c)), "POST", "/app/voice/add.do", {{"audio_url", "u"}, {"audio_length", "12"}}},
    {"voiceDetail", CALL(I::getVoiceInfoDetailSuccess(s, f, c)), "POST", "/app/voice/detail.do", {}},
    {"deleteVoice", CALL(I::deleteVoiceWithParam(dict({{"audio_id", "a1"}}), s, f, c)), "POST", "/app/voice/delete.do", {{"audio_id", "a1"}}},
    {"photosSort", CALL(I::setPhotosSortTask(dict({{"ids", "3,1,2"}}), s, f, c)), "POST", "//service/photoSort.do", {{"ids", "3,1,2"}}},
    {"deletePhotos", CALL(I::deletePhotosTask(dict({{"ids", "3"}}), s, f, c)), "POST", "//service/deletePhoto.do", {{"ids", "3"}}},

    // Phones.
    {"getServicePhone", CALL(I::getServiceTelphoneWithParam(dict({{"mobileOptType", 1}}), s, f, c)), "POST", "/app/auth/mobile.do", {{"mobileOptType", "1"}}},
    {"setServicePhone", CALL(I::setServiceTelphoneWithParam(dict({{"mobileOptType", 2}, {"mobile", "138"}}), s, f, c)),
        "POST", "/app/auth/mobile.do", {{"mobileOptType", "2"}, {"mobile", "138"}}},
    {"hasPhone400", CALL(I::getHasPhone400Success(s, f, c)), "POST", "//service/has400.do", {}},
    {"updatePhone400", CALL(I::UpdatePhone400Task(dict({{"mobile", "400,401"}}), s, f, c)), "POST", "//app/auth/update400.do", {{"mobile", "400,401"}}},
    {"opportunityPhone", CALL(I::getOpportunityPhoneSuccess(s, f, c)), "POST", "//app/auth/getOpportunityPhone.do", {}},
    {"updateOpportunityPhone", CALL(I::UpdateOpportunityPhoneTask(dict({{"value", "138"}}), s, f, c)), "POST", "//app/auth/updateOpportunityPhone.do", {{"value", "138"}}},

    // Reviews.
    {"commentList", CALL(I::getOrgStuCommentListWithType(1, 20, s, f, c)), "POST", "/service/getCommentContent.do", {{"type", "1"}, {"next_cursor", "20"}}},
    {"replyComment", CALL(I::orgReplyStuCommentWithComment_id("c1", "谢谢", s, f, c)), "POST", "/service/repStuComment.do", {{"comment_id", "c1"}, {"info", "谢谢"}}},
    {"deleteInviteComment", CALL(I::orgDeleteInviteCommentWithComment_id("c1", s, f, c)), "POST", "/service/delInviteComment.do", {{"comment_id", "c1"}}},
    {"commentNum", CALL(I::getOrgCommentWithPre_time("1700000000", s, f, c)), "POST", "/service/getCommentNum.do", {{"pre_time", "1700000000"}}},
    {"commentNumBlank", CALL(I::getOrgCommentWithPre_time(" \n\t ", s, f, c)), "POST", "/service/getCommentNum.do", {}},

    // Home, discover, launch advertisement.
    {"homeData", TASK(I::homeGetDataWithSuccess(s, f, c)), "POST", "/service/getData.do", {}},
    {"banner", CALL(I::getBannerInfoSuccess(s, f, c)), "POST", "/service/getAdInfo.do", {{"ad_pos", "124"}}},
    {"recentVisitor", CALL(I::getRecentVisitorSuccess(s, f, c)), "POST", "/app/index/getVisitor.do", {}},
    {"baseInfo", CALL(I::getBaseInfoSuccess(s, f, c)), "POST", "/app/index/getBaseInfo.do", {}},
    {"teacherCourseInfo", CALL(I::getTeacherCourseInfoSuccess(s, f, c)), "GET", "/app/vexil/auth.do", {}, "&api="},
    {"discoverList", CALL(I::getDiscoverListInfoSuccess(s, f, c)), "POST", "/app/discover2.do", {}},
    {"launchAd", CALL(I::getLaunchAdSuccess(s, f, c)), "POST", "//service/getKaiPing.do", {}},
    {"pvInfo", CALL(I::getPVInfoSuccess(s, f, c)), "POST", "/service/getPV.do", {}},

    // Statistics.
    {"analysisSummary", CALL(I::dataAnalysisSummaryWithSuccess(s, f, c)), "POST", "//service/orgDataCenter.do", {}},
    {"analysisPv", CALL(I::dataAnalysisWithType(1, "7", "day", s, f, c)), "POST", "//service/orgPv.do", {{"range", "7"}, {"unit", "day"}}},
    {"analysisUv", CALL(I::dataAnalysisWithType(2, "7", "day", s, f, c)), "POST", "//service/orgUv.do", {{"range", "7"}, {"unit", "day"}}},
    {"analysisSourceUv", CALL(I::dataAnalysisSourceUvWithRange("30", s, f, c)), "POST", "//service/orgSourceUv.do", {{"range", "30"}}},
    {"analysisDetailPv", CALL(I::dataAnalysisDetailPvWithRange("30", 2, s, f, c)), "POST", "//service/orgDetailPv.do", {{"range", "30"}, {"page", "2"}}},
    {"transformStatistics", CALL(I::dataTransformStatisticsWithSuccess(s, f, c)), "POST", "//service/orgTransRate.do", {}},

    // App API: relative paths under the account's host.
    {"courseListOfTeacher", TASK(A::getCourseListWithTeacherID("t1", s, f, c)), "POST", "/app/purchase/getTeacherCourse.do", {{"teacher_user_id", "t1"}}},
    {"moneyThreshold", TASK(A::getMoneyThreshold(s, f, c)), "POST", "/app/purchase/moneyThreshold.do", {}},
    {"createPayUrl", TASK(A::createPayUrlWithID("t1", "c1", "钢琴课", *sys::Decimal::fromString("1.5"), "1", *sys::Decimal::fromString("0.1"), s, f, c)),
        "POST", "/app/purchase/createPayUrl.do", {{"teacher_user_id", "t1"}, {"course_id", "c1"}, {"course_name", "钢琴课"}, {"hours", "1.5"}, {"lesson_way", "1"}, {"pay_money", "0.1"}}},
    {"checkPayStatus", TASK(A::checkPayStatus("https://pay/x?a=1", s, f, c)), "POST", "/app/purchase/checkPayStatus.do", {{"url", "https://pay/x?a=1"}}},
    {"teacherListApp", CALL(A::teacherListSuccess(s, f, c)), "GET", "/app/purchase/teacherList.do", {}, "&api="},
    {"unfinishedOrder", CALL(A::teacherUnfinishedP2POrder("t1", s, f, c)), "GET", "/app/purchase/unFinishList.do", {{"teacher_user_id", "t1"}}, "teacher_user_id=t1&&api="},
    {"unfinishedOrderNoTeacher", CALL(A::teacherUnfinishedP2POrder(QString(), s, f, c)), "GET", "/app/purchase/unFinishList.do", {}, "&api="},
    {"purchaseDetail", CALL(A::purchaseDetail("p 1", s, f, c)), "GET", "/app/purchase/detail.do", {{"purchase_id", "p 1"}}, "purchase_id=p%201&&api="},
    {"submitPayByLength", TASK(A::createSubmitPayUrlWithTimeLength(*sys::Decimal::fromString("2.5"), *sys::Decimal::fromString("333.333333"), "p1", s, f, c)),
        "POST", "/app/purchase/createSubmitPayUrl.do", {{"purchase_id", "p1"}, {"length", "2.5"}, {"pay_money", "333.333333"}}},
    {"submitPayBySerial", TASK(A::createSubmitPayUrlWithSerialNumber("s1", *sys::Decimal::fromString("99.9"), "p1", s, f, c)),
        "POST", "/app/purchase/createSubmitPayUrl.do", {{"purchase_id", "p1"}, {"serial_number", "s1"}, {"pay_money", "99.9"}}},
    {"checkStatus", TASK(A::checkStatus("https://q/x?a=1&b=2", s, f, c)), "GET", "/app/purchase/checkStatus.do", {{"url", "https://q/x?a=1&b=2"}},
        "url=https%3A%2F%2Fq%2Fx%3Fa%3D1%26b%3D2&&api="},
    {"shareInfoOwn", TASK(A::getShareInfo(6, "123", s, f, c)), "POST", "/app/user/share.do", {{"share_type", "6"}}},
    {"shareInfoOther", TASK(A::getShareInfo(3, "123", s, f, c)), "POST", "/app/user/share.do", {{"share_type", "3"}, {"user_number[]", "123"}}},
    {"setPermitChat", TASK(A::setPermitChat(true, s, f, c)), "POST", "/app/im/setPermitChat.do", {{"org_permit", "1"}}},
    {"getPermitChat", TASK(A::getPermitChatSuccess(s, f, c)), "POST", "/app/im/getPermitChat.do", {}},
    {"pushAnalyze", TASK(A::pushAnalyze("cc1", "open", s, f, c)), "POST", "/push/open", {{"cc", "cc1"}, {"type", "open"}, {"push_channel", "1"}}},
    {"pushAnalyzeNoCc", TASK(A::pushAnalyze(QString(), "open", s, f, c)), "POST", "/push/open", {{"type", "open"}, {"push_channel", "1"}}},
    {"imLogin", TASK(A::loginWithUserName("138", "pw", s, f, c)), "POST", "/app/auth/login.do", {{"mobile", "138"}, {"password", "pw"}}},
    {"imUserInfo", TASK(A::getInfoWithEname("e1", s, f, c)), "POST", "/app/user/infoByIM", {{"mobile", "e1"}}},
    {"imGroupInfo", TASK(A::getGroupInfoWithEname("g1", s, f, c)), "POST", "/app/im/groupInfo", {{"im_group_id", "g1"}}},
    {"imGroupMember", TASK(A::getGroupMemberWithEname("g1", s, f, c)), "POST", "/app/im/groupMember", {{"im_group_id", "g1"}}},
    {"imDestroyGroup", TASK(A::destroyGroupWithEname("g1", s, f, c)), "POST", "/app/im/delMember", {{"im_group_id", "g1"}}},
    {"imGroupDND", TASK(A::setGroupDNDWithEname("g1", false, s, f, c)), "POST", "/app/im/setGroupDND", {{"im_group_id", "g1"}, {"status", "0"}}},
    {"imHistory", TASK(A::getHisttoryMessage("e1", 3, 1700000000123LL, s, f, c)), "POST", "/app/im/history",
        {{"chat_easemob_name", "e1"}, {"last_timestamp", "1700000000123"}, {"time_type", "2"}, {"chat_type", "1"}, {"page_size", "10"}, {"cur_page", "3"}}},
    {"imGroupHistory", TASK(A::getGroupHisttoryMessage("g1", 1, 5, s, f, c)), "POST", "/app/im/history",
        {{"group_id", "g1"}, {"last_timestamp", "5"}, {"time_type", "2"}, {"chat_type", "2"}, {"page_size", "10"}, {"cur_page", "1"}}},

    // Teacher API on the main web station.
    {"chatCardInfo", TASK(APITeacherWrapper::getChatCardInfoWithUrl("https://x/c", s, f, c)), "POST", "/im/cardInfo", {{"url", "https://x/c"}}},
};
// clang-format on

class EndpointTableTest : public apitest::EndpointTest,
                          public ::testing::WithParamInterface<EndpointCase> { };

// Runs once for each row: it makes the call, waits for the answer, then compares the recorded
// request with the row. Only the push report gets a route here; the other endpoints rely on the
// answer that the fixture's server gives by default, which has to carry "ok" for the success
// check.
TEST_P(EndpointTableTest, SendsItsMethodPathAndParameters)
{
    const EndpointCase &c = GetParam();
    // The push report's server answers 1 for success.
    _server.routeReply("POST", "/push/open",
        testsupport::Reply::json(R"({"code": 1, "data": {"ok": 1, "info": {"ok": 1}}})"));
    // Declared before the call and alive until the test ends, because the blocks write into it
    // when the answer arrives.
    BlockRecord record;
    // Returns before there is an answer. The id, if any, is available at once, while the outcome
    // and the URL reach the record later.
    const std::optional<qint64> taskID
        = c.call(successInto(&record), failureInto(&record), &_context);
    // Fatal on a timeout, since everything below reads the record or the request. It returns for a
    // failure as well as a success; which of the two it was is checked further down.
    ASSERT_TRUE(waitFor(record));
    // Empty for the rows built with CALL, which have no id to compare.
    if (taskID) {
        // The id handed back at once is the one of the request that went out.
        EXPECT_GT(*taskID, 0);
        // The cast matches the record's unsigned id. The check above has already ruled out a
        // negative value, which the conversion would turn into a huge number.
        EXPECT_EQ(quint64(*taskID), record.taskID);
    }
    // On a mismatch the error's code and message are printed, which tells a timeout or a dropped
    // connection from an answer that was refused.
    EXPECT_EQ(record.successes, 1)
        << record.error.code << " " << record.error.message.toStdString();
    // Shows that the success block got the answer's data and not merely a call. The default 0
    // differs from the expected 1, so a missing key fails. The teacher row passes only if its
    // "info" object was unwrapped, as that catalogue hands over nothing else.
    EXPECT_EQ(NSDictionaryJsonObject::integerValueForKey(record.data, "ok", 0), 1);
    // One call must cause exactly one request. The check is fatal because lastRequest below needs
    // one to be there.
    ASSERT_EQ(_server.requestCount(), 1);

    const RecordedRequest &sent = _server.lastRequest();
    EXPECT_EQ(sent.method, c.method);
    // The URL as handed to the transport: the HTTP stack may merge the doubled slashes.
    const QString target = record.url.mid(base().size());
    // Yields -1 when there is no "?", which is what a POST has to give.
    const qsizetype queryAt = target.indexOf(u'?');
    // Compares the path alone. For "/app/purchase/detail.do?purchase_id=p%201&&api=..." the "?" is
    // at index 23, so the first 23 characters are compared; without a "?" the whole target is
    // taken.
    EXPECT_EQ(target.left(queryAt < 0 ? target.size() : queryAt), c.path);

    // Both sides are lists of the same type, so this binds to the request's own list without
    // copying it. The choice follows the row's expected method and not the recorded one.
    const auto &pairs = c.method == "GET" ? sent.query : sent.form;
    Fields own;
    for (const auto &[key, value] : pairs) {
        // Drops the parameters that the frame adds to requests. An own parameter whose name
        // isCommonKey accepts would vanish here as well, so it could not be listed in a row's
        // fields.
        if (!apitest::isCommonKey(key))
            own[key] = value;
    }
    // Compares whole maps: a missing, additional or differently written parameter fails, while the
    // order in which they were sent does not matter. For a GET the order is covered by the prefix
    // check below.
    EXPECT_EQ(own, c.fields);
    if (c.method == "GET") {
        // The counterpart of the POST check: a GET has to carry everything in its URL and nothing
        // in a body.
        EXPECT_TRUE(sent.form.isEmpty());
        // Looks at the raw text, so it also covers the encoding that the decoded fields no longer
        // show. In "purchase_id=p%201&&api=" the first "&" ends the endpoint's own parameter and
        // the second introduces the common ones. A GET without parameters therefore starts with
        // "&api=". The rest of the query is not compared here, as it holds values such as the
        // timestamp.
        EXPECT_TRUE(target.mid(queryAt + 1).startsWith(c.queryPrefix)) << target.toStdString();
    } else {
        EXPECT_EQ(queryAt, -1) << "a POST carries everything in its body";
    }
    // These were filtered out of the comparison above, so their presence is checked separately, in
    // the query for a GET and in the form for a POST. Only the names are checked, not the values.
    // The list holds no "api"; for a GET that one is covered by the row's prefix.
    for (const char *key : {"timestamp", "signature", "auth_token", "uuid"}) {
        // Searches the unfiltered pairs and not the "own" map, from which these keys have been
        // removed.
        const bool present = std::any_of(pairs.begin(), pairs.end(),
            [key](const auto &pair) { return pair.first == QLatin1String(key); });
        EXPECT_TRUE(present) << key;
    }
}

using MoneyEndpointTest = apitest::EndpointTest;

// The endpoints that move money: a connection that closes before the answer fails them, and the
// server has seen each once (the transport would otherwise send it again).
TEST_F(MoneyEndpointTest, ReachAServerThatDropsThemOnlyOnce)
{
    // Names of rows in kCases. They are held as std::string so that the lookup compares text; a
    // set of const char pointers would compare addresses. Rows that only repeat an endpoint with
    // other arguments, such as drawCashFraction or unbindBankCardNoBank, are not listed.
    // submitPayByLength and submitPayBySerial share a path but are separate methods, so both are
    // here. A new endpoint that moves money has to be added by hand.
    const std::set<std::string> money = {"bindBank", "unbindBankCardFull", "drawCash", "addCoupon",
        "messagePurchase", "baoMingPayCash", "orderRefund", "createPayUrl", "submitPayByLength",
        "submitPayBySerial"};
    // Answers whatever has no route of its own, and this test registers none, so the connection
    // closes without an answer for each of the calls below.
    _server.setFallback([](const RecordedRequest &) { return testsupport::Reply::drop(); });
    // Collects the names that were really run, for the comparison at the end.
    std::set<std::string> seen;
    for (const EndpointCase &c : kCases) {
        // The row's name is converted to a std::string for the lookup.
        if (!money.count(c.name))
            continue;
        // Noted before the call, so the name counts as found in the table whatever the call's
        // outcome.
        seen.insert(c.name);
        // Starts the count again for each row; otherwise the check for a single request would hold
        // for the first row only.
        _server.clearRequests();
        BlockRecord record;
        // The task id is ignored, because the rows here come from both macros and only the outcome
        // matters.
        c.call(successInto(&record), failureInto(&record), &_context);
        // Leaves the whole test at the first call that does not report back, and names the row,
        // since this loop has no parameterised test names to show which one it was.
        ASSERT_TRUE(waitFor(record)) << c.name;
        // The caller has to learn of the dropped connection through its failure block. Without
        // that, a payment with an unknown outcome would look as if it were still running.
        EXPECT_EQ(record.failures, 1) << c.name;
        // Lets events that are already queued run before the count, so that a repeated request
        // that is about to arrive has a chance to be seen.
        testsupport::processEvents();
        // A second request would mean that the transport had repeated the call by itself. The
        // server may have acted on the first one before the connection closed, so a repeat could,
        // for example, withdraw the same amount twice.
        EXPECT_EQ(_server.requestCount(), 1) << c.name;
    }
    // Guards against a listed name that no row has. After a row is renamed the loop would simply
    // skip it, and the test would pass without having tried that endpoint; here the missing name
    // makes the two sets differ.
    EXPECT_EQ(seen, money);
}

// Makes one test out of each row, so a new row in kCases is picked up without further changes. The
// table is defined earlier in this source file, which places its initialisation before that of the
// registration here.
INSTANTIATE_TEST_SUITE_P(AllEndpoints, EndpointTableTest, ::testing::ValuesIn(kCases),
    [](const ::testing::TestParamInfo<EndpointCase> &info) {
        // Names each test after its row instead of its index, as in
        // AllEndpoints/EndpointTableTest.SendsItsMethodPathAndParameters/drawCash. A single
        // endpoint can then be selected with a filter, and the names stay the same when rows are
        // inserted. GoogleTest rejects duplicates and names with characters such as spaces or
        // dashes.
        return std::string(info.param.name);
    });

}  // namespace

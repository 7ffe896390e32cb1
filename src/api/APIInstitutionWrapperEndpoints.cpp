// The institution endpoints whose operation names nothing but its path: those that post no
// parameters and those that post the caller's parameter dictionary as it is. Each row of the
// two tables below becomes its operation through the one form of its table; the endpoints that
// build their parameters from their arguments are in the other APIInstitutionWrapper files.
#include "api/APIInstitutionWrapper.h"

// Operation, path.
#define ORBILO_INSTITUTION_PLAIN_ENDPOINTS(X)                                                      \
    X(getGlobalMobileSuccess, "api/getGlobalMobile.do")                                            \
    X(netWorkLoginWithScanSuccess, "service/scanLogin.do")                                         \
    X(netWorkCancelLoginWithScanSuccess, "service/scanCancel.do")                                  \
    X(signInSuccess, "app/integral/sign_in.do")                                                    \
    X(getPermitOrderMessageSuccess, "/service/getMsgSendConfig.do")                                \
    X(netWorkOfflineInfoSuccess, "service/getOffLineContent.do")                                   \
    X(netWorkShouldOfflineSwitchSuccess, "app/offLineSwitch.do")                                   \
    X(getMyAccountManagerInfosuccess, "service/getManaTeacherInfo.do")                             \
    X(getIndexAuthWithSuc, "service/auth.do")                                                      \
    X(getCourseFilterParamsSuccess, "app/course/searchParam.do")                                   \
    X(getCourseCategorySuccess, "app/course/group/list.do")                                        \
    X(getRecommendListSuccess, "app/course/recommend/list.do")                                     \
    X(getTeacherListSuccess, "service/getTeacherList.do")                                          \
    X(getBankListSuccess, "service/getBankList.do")                                                \
    X(getDrawCashInfoSuccess, "service/drawCashInfo.do")                                           \
    X(getProvinceListSuccess, "service/getProvince.do")                                            \
    X(messageInfoWithSuccess, "app/message/info.do")                                               \
    X(getH5PayUrlSuccess, "app/baoming/getH5Pay.do")                                               \
    X(getOrderInfoSuccess, "service/getOrgOrderInfo.do")                                           \
    X(getServiceBaseInfoSuccess, "/service/getBaseInfo.do")                                        \
    X(getOrgCertificateInfoSuccess, "app/orgInfo/getIdInfo.do")                                    \
    X(getInitTaskSuccess, "app/index/initTask/get.do")                                             \
    X(getVoiceInfoDetailSuccess, "app/voice/detail.do")                                            \
    X(getHasPhone400Success, "/service/has400.do")                                                 \
    X(getOpportunityPhoneSuccess, "/app/auth/getOpportunityPhone.do")                              \
    X(getRecentVisitorSuccess, "app/index/getVisitor.do")                                          \
    X(getBaseInfoSuccess, "app/index/getBaseInfo.do")                                              \
    X(getDiscoverListInfoSuccess, "app/discover2.do")                                              \
    X(getLaunchAdSuccess, "/service/getKaiPing.do")                                                \
    X(getPVInfoSuccess, "service/getPV.do")                                                        \
    X(dataAnalysisSummaryWithSuccess, "/service/orgDataCenter.do")                                 \
    X(dataTransformStatisticsWithSuccess, "/service/orgTransRate.do")                              \
    X(getGrabStudentQualificationSuccess, "app/rtb/auth.do")                                       \
    X(getGrabStudentTotalCountSuccess, "app/rtb/getHeader.do")                                     \
    X(isReceivePushStudentSuccess, "app/rtb/receivePush.do")                                       \
    X(uploadVoiceSuccess, "app/rtb/upload.do")                                                     \
    X(netWorkGetAllInstituionServiceCallSuccess, "app/recommend/getMobileList.do")

// Operation, path.
#define ORBILO_INSTITUTION_PARAM_ENDPOINTS(X)                                                      \
    X(loginMasterParam, "app/orgInfo/login.do")                                                    \
    X(loginEmployeeParam, "app/orgInfo/cascadeLogin.do")                                           \
    X(forgotpwdWithParam, "app/forgotpwd/codeWithCaptcha.do")                                      \
    X(forgotpwdmodifyWithParam, "app/forgotpwd/modify.do")                                         \
    X(validePayPasswordParam, "app/finance/validatePayPwd.do")                                     \
    X(baoMingWithParam, "app/baoming/signup.do")                                                   \
    X(saveLogoTask, "/service/uploadLogo.do")                                                      \
    X(saveNameTask, "/service/updateShortName.do")                                                 \
    X(saveSummaryTask, "/service/updateSummery.do")                                                \
    X(saveLessonTypeTask, "service/updateSubject.do")                                              \
    X(saveOrgCertificateInfoTask, "app/orgInfo/saveIdInfo.do")                                     \
    X(saveInitTask, "app/index/initTask/save.do")                                                  \
    X(inviteTeacher, "app/index/teacher/invite.do")                                                \
    X(addVoiceInfoDetail, "app/voice/add.do")                                                      \
    X(deleteVoiceWithParam, "app/voice/delete.do")                                                 \
    X(setPhotosSortTask, "/service/photoSort.do")                                                  \
    X(deletePhotosTask, "/service/deletePhoto.do")                                                 \
    X(getServiceTelphoneWithParam, "app/auth/mobile.do")                                           \
    X(setServiceTelphoneWithParam, "app/auth/mobile.do")                                           \
    X(UpdatePhone400Task, "/app/auth/update400.do")                                                \
    X(UpdateOpportunityPhoneTask, "/app/auth/updateOpportunityPhone.do")

// Turns one row of the plain table into a whole member definition. The row X(signInSuccess,
// "app/integral/sign_in.do") becomes APIInstitutionWrapper::signInSuccess(success, failure,
// context), which posts to that path with nullptr in place of a parameter dictionary. The path
// goes to POSTHttp exactly as the row spells it, with or without a leading slash, so a row must
// carry the spelling the endpoint needs. Both blocks arrive by value and are moved on. The
// operations return void, so whatever POSTHttp returns is dropped here; an operation whose caller
// needs that value has to be written out by hand.
#define ORBILO_INSTITUTION_PLAIN(operation, path)                                                  \
    void APIInstitutionWrapper::operation(                                                         \
        APISuccessBlock success, APIFailureBlock failure, QObject *context)                        \
    {                                                                                              \
        POSTHttp(path, nullptr, std::move(success), std::move(failure), context);                  \
    }
// Expanding the table with this form defines its operations, one per row. No semicolon follows,
// because each row already ends in a complete function body. Each operation must also be declared
// in the class with this exact signature, or the definition does not compile. The second table
// works the same way but hands on the caller's dictionary pointer without a copy or a check of its
// keys. There getServiceTelphoneWithParam and setServiceTelphoneWithParam post to one path, so
// only the contents of the dictionary can tell a read from a change. The macros are undefined only
// after both expansions, since the forms and tables are needed until then.
ORBILO_INSTITUTION_PLAIN_ENDPOINTS(ORBILO_INSTITUTION_PLAIN)

#define ORBILO_INSTITUTION_PARAM(operation, path)                                                  \
    void APIInstitutionWrapper::operation(const sys::DictionaryPtr &param,                         \
        APISuccessBlock success, APIFailureBlock failure, QObject *context)                        \
    {                                                                                              \
        POSTHttp(path, param, std::move(success), std::move(failure), context);                    \
    }
ORBILO_INSTITUTION_PARAM_ENDPOINTS(ORBILO_INSTITUTION_PARAM)

#undef ORBILO_INSTITUTION_PARAM
#undef ORBILO_INSTITUTION_PLAIN
#undef ORBILO_INSTITUTION_PARAM_ENDPOINTS
#undef ORBILO_INSTITUTION_PLAIN_ENDPOINTS

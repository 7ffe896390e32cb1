#include "APIInstitutionWrapper.h"

#include "APIManager.h"
#include "APIParameters.h"
#include "ZQDeployEnv.h"

using namespace APIParameters;

namespace {

APIWrapperFrame::Catalogue catalogue(bool signsOut)
{
    APIWrapperFrame::Catalogue c;
    c.domain = APIInstitutionWrapper::kErrorDomain;
    c.authorityChangeSignsOut = signsOut;
    return c;
}

QString url(const QString &path)
{
    return APIWrapperFrame::joinBase(ZQDeployEnv::sharedInstance()->hostOrgApi(), path);
}

void post(const QString &path, const sys::DictionaryPtr &parameter, APISuccessBlock success,
    APIFailureBlock failure, QObject *context)
{
    APIInstitutionWrapper::POSTHttp(
        path, parameter, std::move(success), std::move(failure), context);
}

QString orDefaultCountry(const QString &countryCode)
{
    return countryCode.isEmpty() ? QStringLiteral("86") : countryCode;
}

}  // namespace

sys::Error APIInstitutionWrapper::errorWithCode(qint64 code, const QString &reason)
{
    return APIWrapperFrame::errorWithCode(kErrorDomain, code, reason);
}

qint64 APIInstitutionWrapper::GETHTTP(const QString &path, const sys::DictionaryPtr &parameter,
    APISuccessBlock success, APIFailureBlock failure, QObject *context)
{
    return APIWrapperFrame::send(catalogue(false), APIWrapperFrame::Transport::Get,
        APIWrapperFrame::getUrl(url(path), parameter), nullptr, std::move(success),
        std::move(failure), context);
}

qint64 APIInstitutionWrapper::POSTHttp(const QString &path, const sys::DictionaryPtr &parameter,
    APISuccessBlock success, APIFailureBlock failure, QObject *context)
{
    return APIWrapperFrame::send(catalogue(true), APIWrapperFrame::Transport::Post, url(path),
        parameter, std::move(success), std::move(failure), context);
}

qint64 APIInstitutionWrapper::POSTHttps(const QString &path, const sys::DictionaryPtr &parameter,
    APISuccessBlock success, APIFailureBlock failure, QObject *context)
{
    return APIWrapperFrame::send(catalogue(false), APIWrapperFrame::Transport::HttpsPost, url(path),
        parameter, std::move(success), std::move(failure), context);
}

void APIInstitutionWrapper::cancelRequestWithID(qint64 taskID)
{
    APIManager::shareInstance()->cancelRequest(taskID);
}

void APIInstitutionWrapper::setAuthorityChangedHandler(
    APIWrapperFrame::AuthorityChangedHandler handler)
{
    APIWrapperFrame::setAuthorityChangedHandler(std::move(handler));
}

void APIInstitutionWrapper::loginMasterParam(const sys::DictionaryPtr &param,
    APISuccessBlock success, APIFailureBlock failure, QObject *context)
{
    post("app/orgInfo/login.do", param, std::move(success), std::move(failure), context);
}

void APIInstitutionWrapper::loginEmployeeParam(const sys::DictionaryPtr &param,
    APISuccessBlock success, APIFailureBlock failure, QObject *context)
{
    post("app/orgInfo/cascadeLogin.do", param, std::move(success), std::move(failure), context);
}

void APIInstitutionWrapper::forgotpwdWithParam(const sys::DictionaryPtr &param,
    APISuccessBlock success, APIFailureBlock failure, QObject *context)
{
    post(
        "app/forgotpwd/codeWithCaptcha.do", param, std::move(success), std::move(failure), context);
}

void APIInstitutionWrapper::forgotpwdmodifyWithParam(const sys::DictionaryPtr &param,
    APISuccessBlock success, APIFailureBlock failure, QObject *context)
{
    post("app/forgotpwd/modify.do", param, std::move(success), std::move(failure), context);
}

void APIInstitutionWrapper::registerGetCodeWithMobile(const QString &mobile, const QString &type,
    const QString &countrryCode, const QString &captcha, APISuccessBlock success,
    APIFailureBlock failure, QObject *context)
{
    auto p = sys::Dictionary::create(
        {{"mobile", text(mobile)}, {"countryCode", orDefaultCountry(countrryCode)}});
    if (!captcha.isNull())
        p->set("captcha", captcha);
    if (!type.isNull())
        p->set("type", type);
    post("app/registry/codeWithCaptcha.do", p, std::move(success), std::move(failure), context);
}

void APIInstitutionWrapper::registerVerifyCodeWithMobile(const QString &mobile,
    const QString &countrryCode, const QString &code, APISuccessBlock success,
    APIFailureBlock failure, QObject *context)
{
    auto p = sys::Dictionary::create(
        {{"mobile", text(mobile)}, {"countryCode", orDefaultCountry(countrryCode)}});
    if (!code.isEmpty())
        p->set("code", code);
    post("app/registry/valCode.do", p, std::move(success), std::move(failure), context);
}

void APIInstitutionWrapper::registerAccountWithPassWord(const QString &password,
    const QString &mobile, const QString &countryCode, const QString &symbol,
    const QString &smMobile, APISuccessBlock success, APIFailureBlock failure, QObject *context)
{
    auto p = sys::Dictionary::create({{"password", text(password)}, {"mobile", text(mobile)},
        {"countryCode", orDefaultCountry(countryCode)}});
    if (!smMobile.isEmpty())
        p->set("smMobile", smMobile);
    if (!symbol.isNull())
        p->set("symbol", symbol);
    post("app/registry/regist.do", p, std::move(success), std::move(failure), context);
}

void APIInstitutionWrapper::getGlobalMobileSuccess(
    APISuccessBlock success, APIFailureBlock failure, QObject *context)
{
    post("api/getGlobalMobile.do", nullptr, std::move(success), std::move(failure), context);
}

void APIInstitutionWrapper::netWorkScanValidateWithValue(
    const QString &value, APISuccessBlock success, APIFailureBlock failure, QObject *context)
{
    post("service/scanValidate.do", sys::Dictionary::create({{"value", text(value)}}),
        std::move(success), std::move(failure), context);
}

void APIInstitutionWrapper::netWorkScanSuccessWithScanUuid(
    const QString &scanUuid, APISuccessBlock success, APIFailureBlock failure, QObject *context)
{
    post("service/scanSuccess.do", sys::Dictionary::create({{"scanUuid", text(scanUuid)}}),
        std::move(success), std::move(failure), context);
}

void APIInstitutionWrapper::netWorkLoginWithScanSuccess(
    APISuccessBlock success, APIFailureBlock failure, QObject *context)
{
    post("service/scanLogin.do", nullptr, std::move(success), std::move(failure), context);
}

void APIInstitutionWrapper::netWorkCancelLoginWithScanSuccess(
    APISuccessBlock success, APIFailureBlock failure, QObject *context)
{
    post("service/scanCancel.do", nullptr, std::move(success), std::move(failure), context);
}

void APIInstitutionWrapper::signInSuccess(
    APISuccessBlock success, APIFailureBlock failure, QObject *context)
{
    post("app/integral/sign_in.do", nullptr, std::move(success), std::move(failure), context);
}

void APIInstitutionWrapper::feedBackWithContent(
    const QString &content, APISuccessBlock success, APIFailureBlock failure, QObject *context)
{
    post("/service/advise.do", sys::Dictionary::create({{"content", text(content)}}),
        std::move(success), std::move(failure), context);
}

void APIInstitutionWrapper::setPermitOrderMessage(
    bool value, APISuccessBlock success, APIFailureBlock failure, QObject *context)
{
    post("/service/msgSendConfig.do", sys::Dictionary::create({{"value", flag(value)}}),
        std::move(success), std::move(failure), context);
}

void APIInstitutionWrapper::getPermitOrderMessageSuccess(
    APISuccessBlock success, APIFailureBlock failure, QObject *context)
{
    post("/service/getMsgSendConfig.do", nullptr, std::move(success), std::move(failure), context);
}

void APIInstitutionWrapper::netWorkOfflineInfoSuccess(
    APISuccessBlock success, APIFailureBlock failure, QObject *context)
{
    post("service/getOffLineContent.do", nullptr, std::move(success), std::move(failure), context);
}

void APIInstitutionWrapper::netWorkShouldOfflineSwitchSuccess(
    APISuccessBlock success, APIFailureBlock failure, QObject *context)
{
    post("app/offLineSwitch.do", nullptr, std::move(success), std::move(failure), context);
}

void APIInstitutionWrapper::getMyAccountManagerInfosuccess(
    APISuccessBlock success, APIFailureBlock failure, QObject *context)
{
    post("service/getManaTeacherInfo.do", nullptr, std::move(success), std::move(failure), context);
}

void APIInstitutionWrapper::getIndexAuthWithSuc(
    APISuccessBlock success, APIFailureBlock failure, QObject *context)
{
    post("service/auth.do", nullptr, std::move(success), std::move(failure), context);
}

/*
 * Sends the institution API's requests through APIWrapperFrame. Four transport methods join the
 * path to the institution host and add a catalogue, which carries the error domain and whether a
 * change of rights signs the user out. The named requests below them only build their parameters
 * and go through POSTHttp. They return nothing, so the task id that cancelRequestWithID takes is
 * available only from the transport methods.
 */
#include "api/APIInstitutionWrapper.h"

#include "api/APIManager.h"
#include "api/APIParameters.h"
#include "api/ZQDeployEnv.h"

using namespace APIParameters;

namespace {

// POSTHttp and POSTOnce pass true, GETHTTP and POSTHttps pass false; a new transport method has to
// choose.
APIWrapperFrame::Catalogue institutionCatalogue(bool signsOut)
{
    APIWrapperFrame::Catalogue c;
    c.domain = APIInstitutionWrapper::kErrorDomain;
    c.authorityChangeSignsOut = signsOut;
    return c;
}

QString institutionUrl(const QString &path)
{
    // The host is read for every request, so a changed deployment environment applies from the
    // next one on.
    return APIWrapperFrame::joinBase(ZQDeployEnv::sharedInstance()->hostOrgApi(), path);
}

QString orDefaultCountry(const QString &countryCode)
{
    // Null and empty both become "86"; a given code such as "1" is kept as it is.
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
    // The parameters travel in the URL, which is why the body argument is null.
    return APIWrapperFrame::send(institutionCatalogue(false), APIWrapperFrame::Transport::Get,
        APIWrapperFrame::getUrl(institutionUrl(path), parameter), nullptr, std::move(success),
        std::move(failure), context);
}

qint64 APIInstitutionWrapper::POSTHttp(const QString &path, const sys::DictionaryPtr &parameter,
    APISuccessBlock success, APIFailureBlock failure, QObject *context)
{
    return APIWrapperFrame::send(institutionCatalogue(true), APIWrapperFrame::Transport::Post,
        institutionUrl(path), parameter, std::move(success), std::move(failure), context);
}

qint64 APIInstitutionWrapper::POSTOnce(const QString &path, const sys::DictionaryPtr &parameter,
    APISuccessBlock success, APIFailureBlock failure, QObject *context)
{
    return APIWrapperFrame::send(institutionCatalogue(true), APIWrapperFrame::Transport::OncePost,
        institutionUrl(path), parameter, std::move(success), std::move(failure), context);
}

qint64 APIInstitutionWrapper::POSTHttps(const QString &path, const sys::DictionaryPtr &parameter,
    APISuccessBlock success, APIFailureBlock failure, QObject *context)
{
    // Same host and path as POSTHttp; the transport differs, and so does the catalogue's sign-out
    // setting.
    return APIWrapperFrame::send(institutionCatalogue(false), APIWrapperFrame::Transport::HttpsPost,
        institutionUrl(path), parameter, std::move(success), std::move(failure), context);
}

void APIInstitutionWrapper::cancelRequestWithID(qint64 taskID)
{
    APIManager::shareInstance()->cancelRequest(taskID);
}

// The handler is handed to APIWrapperFrame and not kept here, so setting it again goes straight to
// the frame.
void APIInstitutionWrapper::setAuthorityChangedHandler(
    APIWrapperFrame::AuthorityChangedHandler handler)
{
    APIWrapperFrame::setAuthorityChangedHandler(std::move(handler));
}

void APIInstitutionWrapper::registerGetCodeWithMobile(const QString &mobile, const QString &type,
    const QString &countrryCode, const QString &captcha, APISuccessBlock success,
    APIFailureBlock failure, QObject *context)
{
    auto p = sys::Dictionary::create(
        {{"mobile", text(mobile)}, {"countryCode", orDefaultCountry(countrryCode)}});
    // Only null leaves captcha or type out. An empty string is still sent, so a caller without a
    // value must pass a null QString.
    if (!captcha.isNull())
        p->set("captcha", captcha);
    if (!type.isNull())
        p->set("type", type);
    POSTHttp("app/registry/codeWithCaptcha.do", p, std::move(success), std::move(failure), context);
}

void APIInstitutionWrapper::registerVerifyCodeWithMobile(const QString &mobile,
    const QString &countrryCode, const QString &code, APISuccessBlock success,
    APIFailureBlock failure, QObject *context)
{
    auto p = sys::Dictionary::create(
        {{"mobile", text(mobile)}, {"countryCode", orDefaultCountry(countrryCode)}});
    // Unlike the captcha above, an empty code is left out just like a null one.
    if (!code.isEmpty())
        p->set("code", code);
    POSTHttp("app/registry/valCode.do", p, std::move(success), std::move(failure), context);
}

void APIInstitutionWrapper::registerAccountWithPassWord(const QString &password,
    const QString &mobile, const QString &countryCode, const QString &symbol,
    const QString &smMobile, APISuccessBlock success, APIFailureBlock failure, QObject *context)
{
    auto p = sys::Dictionary::create({{"password", text(password)}, {"mobile", text(mobile)},
        {"countryCode", orDefaultCountry(countryCode)}});
    // The two optional values follow different rules: smMobile is dropped when null or empty,
    // symbol only when null, so an empty symbol reaches the server.
    if (!smMobile.isEmpty())
        p->set("smMobile", smMobile);
    if (!symbol.isNull())
        p->set("symbol", symbol);
    POSTHttp("app/registry/regist.do", p, std::move(success), std::move(failure), context);
}

void APIInstitutionWrapper::netWorkScanValidateWithValue(
    const QString &value, APISuccessBlock success, APIFailureBlock failure, QObject *context)
{
    POSTHttp("service/scanValidate.do", sys::Dictionary::create({{"value", text(value)}}),
        std::move(success), std::move(failure), context);
}

void APIInstitutionWrapper::netWorkScanSuccessWithScanUuid(
    const QString &scanUuid, APISuccessBlock success, APIFailureBlock failure, QObject *context)
{
    POSTHttp("service/scanSuccess.do", sys::Dictionary::create({{"scanUuid", text(scanUuid)}}),
        std::move(success), std::move(failure), context);
}

void APIInstitutionWrapper::feedBackWithContent(
    const QString &content, APISuccessBlock success, APIFailureBlock failure, QObject *context)
{
    POSTHttp("/service/advise.do", sys::Dictionary::create({{"content", text(content)}}),
        std::move(success), std::move(failure), context);
}

// The switch is sent in the form flag() gives it, under the same key "value" that the scan
// validation uses for its text.
void APIInstitutionWrapper::setPermitOrderMessage(
    bool value, APISuccessBlock success, APIFailureBlock failure, QObject *context)
{
    POSTHttp("/service/msgSendConfig.do", sys::Dictionary::create({{"value", flag(value)}}),
        std::move(success), std::move(failure), context);
}

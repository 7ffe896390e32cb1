/*
 * Sends the teacher requests through APIWrapperFrame, handing it the same catalogue each time: the
 * teacher error domain and envelope. Paths are first joined to the main station host. A GET
 * carries its parameters in the URL, while a POST passes them on separately.
 */
#include "api/APITeacherWrapper.h"

#include "api/APIParameters.h"
#include "api/ZQDeployEnv.h"

namespace {

APIWrapperFrame::Catalogue teacherCatalogue()
{
    APIWrapperFrame::Catalogue c;
    c.domain = APITeacherWrapper::kErrorDomain;
    c.envelope = APIWrapperFrame::Envelope::Teacher;
    return c;
}

// The host is asked for on each call rather than kept, so a request uses the one in force when it
// is made.
QString teacherUrl(const QString &path)
{
    return APIWrapperFrame::joinBase(ZQDeployEnv::sharedInstance()->hostMainStation(), path);
}

}  // namespace

sys::Error APITeacherWrapper::errorWithCode(qint64 code, const QString &reason)
{
    return APIWrapperFrame::errorWithCode(kErrorDomain, code, reason);
}

qint64 APITeacherWrapper::GETHTTP(const QString &path, const sys::DictionaryPtr &parameter,
    APISuccessBlock success, APIFailureBlock failure, QObject *context)
{
    // The parameters are already in the URL, so the body argument stays null.
    return APIWrapperFrame::send(teacherCatalogue(), APIWrapperFrame::Transport::Get,
        APIWrapperFrame::getUrl(teacherUrl(path), parameter), nullptr, std::move(success),
        std::move(failure), context);
}

qint64 APITeacherWrapper::POSTHttp(const QString &path, const sys::DictionaryPtr &parameter,
    APISuccessBlock success, APIFailureBlock failure, QObject *context)
{
    return APIWrapperFrame::send(teacherCatalogue(), APIWrapperFrame::Transport::Post,
        teacherUrl(path), parameter, std::move(success), std::move(failure), context);
}

qint64 APITeacherWrapper::POSTHttps(const QString &path, const sys::DictionaryPtr &parameter,
    APISuccessBlock success, APIFailureBlock failure, QObject *context)
{
    return APIWrapperFrame::send(teacherCatalogue(), APIWrapperFrame::Transport::HttpsPost,
        teacherUrl(path), parameter, std::move(success), std::move(failure), context);
}

qint64 APITeacherWrapper::getChatCardInfoWithUrl(
    const QString &teacherUrl, APISuccessBlock success, APIFailureBlock failure, QObject *context)
{
    // The path stays relative because POSTHttp joins the host. Inside this method the parameter
    // hides the helper function of the same name; it is only the value sent under "url".
    return POSTHttp("im/cardInfo",
        sys::Dictionary::create({{"url", APIParameters::text(teacherUrl)}}), std::move(success),
        std::move(failure), context);
}

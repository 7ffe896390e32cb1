/*
 * Asks the upgrade service whether a newer release exists and passes the answer to a caller's
 * handler; it also offers a natural-order comparison of version strings. checkUpdate builds an
 * https URL from the configured base, posts the app's type, version and platform as a form, and
 * filters the reply step by step. The service's "has_update" decides, not the local comparison.
 */
#include "common/ZQUpdateManager.h"

#include "sys/Bundle.h"
#include "sys/HttpClient.h"
#include "sys/Logger.h"
#include "sys/Singleton.h"

#include <QUrl>

namespace {

constexpr const char *kUpdateLogName = "app";

// Length first after leading zeros are dropped, then text: compares digit runs of any length.
int compareDigits(QStringView a, QStringView b)
{
    // Stops at one digit, so "000" becomes "0" and equals "0" instead of turning into an empty
    // run.
    while (a.size() > 1 && a.front() == u'0')
        a = a.mid(1);
    while (b.size() > 1 && b.front() == u'0')
        b = b.mid(1);
    // Without leading zeros the longer run is the larger number: "10" beats "9", though as text it
    // would sort first.
    if (a.size() != b.size())
        return a.size() < b.size() ? -1 : 1;
    return a.compare(b);
}

}  // namespace

ZQUpdateManager *ZQUpdateManager::shareInstance()
{
    return sys::Singleton<ZQUpdateManager>::instance();
}

ZQUpdateManager::ZQUpdateManager()
{
    _serviceUrl = sys::Bundle::objectForInfoDictionaryKey(QString::fromLatin1(kServiceUrlInfoKey))
                      .toString();
}

ZQUpdateManager::~ZQUpdateManager() = default;

sys::HttpClient *ZQUpdateManager::httpClient() const
{
    return _client ? _client.data() : sys::HttpClient::shared();
}

// True when a sorts strictly before b; equal versions give false. Digit runs compare as numbers
// and other characters by code: "1.9.0" against "1.10.0" reaches 9 against 10 and returns true.
bool ZQUpdateManager::version(const QString &a, const QString &b)
{
    qsizetype i = 0;
    qsizetype j = 0;
    while (i < a.size() && j < b.size()) {
        if (a[i].isDigit() && b[j].isDigit()) {
            qsizetype ei = i;
            qsizetype ej = j;
            while (ei < a.size() && a[ei].isDigit())
                ++ei;
            while (ej < b.size() && b[ej].isDigit())
                ++ej;
            const int order
                = compareDigits(QStringView(a).mid(i, ei - i), QStringView(b).mid(j, ej - j));
            if (order != 0)
                return order < 0;
            i = ei;
            j = ej;
            continue;
        }
        if (a[i] != b[j])
            return a[i] < b[j];
        ++i;
        ++j;
    }
    // At least one string is used up here, so this is true only when b has text left: "1.2" comes
    // before "1.2.0", but not the reverse.
    return a.size() - i < b.size() - j;
}

// The handler runs only when an update is offered. A missing URL, a failed request, an unusable
// reply or no update end without a call, so callers must not wait for one.
void ZQUpdateManager::checkUpdate(
    unsigned appType, const QString &channel, UpdateHandle updateHandle, QObject *context)
{
    QString base = _serviceUrl.trimmed();
    if (!base.isEmpty() && !base.contains(QStringLiteral("://")))
        base = QStringLiteral("https://") + base;
    while (base.endsWith(u'/'))
        base.chop(1);
    const QUrl url(base + QString::fromLatin1(kUpgradePath));
    if (base.isEmpty() || !url.isValid()
        || url.scheme().compare(QLatin1String("https"), Qt::CaseInsensitive) != 0) {
        sys::logWarning(kUpdateLogName, "update check skipped: no https upgrade service URL");
        return;
    }
    // This local hides the static version() for the rest of the function.
    QString version = sys::Bundle::shortVersion();
    if (version.isEmpty())
        version = sys::Bundle::buildVersion();
    sys::HttpFields fields{{QStringLiteral("app_type"), QString::number(appType)},
        {QStringLiteral("version"), version},
        {QStringLiteral("platform"), QString::fromLatin1(kPlatform)}};
    // A null channel leaves the field out; an empty one is still sent.
    if (!channel.isNull())
        fields.append({QStringLiteral("channel"), channel});
    sys::HttpRequest request(sys::HttpMethod::Post, url);
    request.setFormBody(fields);
    request.setHeader("Accept", "application/json");
    httpClient()->send(request, context ? context : this,
        [handler = std::move(updateHandle)](const sys::HttpResponse &response) {
            if (!response.ok() || response.status < 200 || response.status > 299) {
                sys::logInfo(
                    kUpdateLogName, "update check failed: %@", response.error.description());
                return;
            }
            QString why;
            const sys::Value reply = response.json(false, &why);
            if (!reply.isDictionary()) {
                sys::logInfo(kUpdateLogName, "update check: reply is no JSON object %@", why);
                return;
            }
            // A code other than 0 ends the check silently, before "data" is looked at.
            if (reply["code"].toInt() != 0)
                return;
            const sys::Value data = reply["data"];
            if (!data["has_update"].toBool())
                return;
            if (handler) {
                handler(data["force"].toBool(), data["new_version"].toString(),
                    data["url"].toString(), data["notice"].toString());
            }
        });
}

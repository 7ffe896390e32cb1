// An upload client clears only the cookies its own host would get, so that a web page's
// session on another host survives an upload.
#include "api/ZQHTTPClient.h"

#include <QNetworkAccessManager>
#include <QNetworkCookie>
#include <QNetworkCookieJar>

#include <gtest/gtest.h>

TEST(HTTPClientCookies, AnUploadClientClearsOnlyItsOwnHostsCookies)
{
    ZQHTTPClient::clearCookie();
    QNetworkCookieJar *jar = sys::HttpClient::networkManager()->cookieJar();
    const QUrl api(QStringLiteral("https://api.orbilo.test/"));
    const QUrl web(QStringLiteral("https://m.orbilo.test/org/1"));
    jar->setCookiesFromUrl({QNetworkCookie("upload", "1")}, api);
    jar->setCookiesFromUrl({QNetworkCookie("session", "web")}, web);

    ZQHTTPClient client(api.toString());
    client.clearOwnCookies();
    EXPECT_TRUE(jar->cookiesForUrl(api).isEmpty());
    const QList<QNetworkCookie> kept = jar->cookiesForUrl(web);
    ASSERT_EQ(kept.size(), 1);
    EXPECT_EQ(kept.first().name(), QByteArray("session"));
    ZQHTTPClient::clearCookie();
}

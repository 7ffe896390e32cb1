#include "sys/UrlOpener.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

using namespace sys;
using Destination = UrlOpener::Destination;

namespace {

class UrlOpenerTest : public ::testing::Test {
protected:
    void SetUp() override { _opener.setAppSchemes({QStringLiteral("orbilo")}); }

    UrlOpener _opener;
};

}  // namespace

TEST_F(UrlOpenerTest, CanOpenAnswersByScheme)
{
    struct Case {
        const char *url;
        bool canOpen;
    };
    const Case cases[] = {
        {"orbilo://action?a=chat", true},
        {"ORBILO://upper", true},  // schemes compare case-insensitively
        {"https://example.com/page", true},
        {"http://example.com", true},
        {"http:no-host", false},
        {"tel:10086", true},
        {"sms:10086", true},
        {"weixin://app/pay", false},  // vendor apps are not installed by default
        {"alipay://pay", false},
        {"mqq://share", false},
        {"nuvoorg://other-app-scheme", false},
        {"", false},
        {"no-scheme", false},
    };
    for (const Case &c : cases)
        EXPECT_EQ(_opener.canOpenURL(QUrl(QString::fromLatin1(c.url))), c.canOpen) << c.url;

    _opener.setSchemeInstalled(QStringLiteral("Weixin"), true);
    _opener.setSchemeInstalled(QStringLiteral("tel"), false);
    EXPECT_TRUE(_opener.canOpenURL(QUrl(QStringLiteral("weixin://app/pay"))));
    EXPECT_FALSE(_opener.canOpenURL(QUrl(QStringLiteral("tel:10086"))));
    _opener.setInstalledSchemes({QStringLiteral("alipay"), QStringLiteral("mqq")});
    EXPECT_TRUE(_opener.canOpenURL(QUrl(QStringLiteral("alipay://pay"))));
    EXPECT_FALSE(_opener.canOpenURL(QUrl(QStringLiteral("weixin://app/pay"))));
}

TEST_F(UrlOpenerTest, AppSchemeUrlsReachTheHandlerOnALaterTurn)
{
    QObject context;
    QList<QUrl> received;
    _opener.setAppHandler(&context, [&received](const QUrl &url) {
        received.append(url);
        return true;
    });
    const QUrl url(QStringLiteral("orbilo://open?a=lead&id=42"));
    ASSERT_TRUE(_opener.openURL(url));
    EXPECT_TRUE(received.isEmpty());  // not re-entrant into the caller
    ASSERT_TRUE(testsupport::waitUntil([&] { return !received.isEmpty(); }));
    EXPECT_EQ(received, QList<QUrl>{url});
    EXPECT_EQ(_opener.openedUrls(Destination::App), QList<QUrl>{url});
}

TEST_F(UrlOpenerTest, AppUrlsNeedALiveHandler)
{
    const QUrl url(QStringLiteral("orbilo://open"));
    EXPECT_FALSE(_opener.openURL(url));  // no handler yet

    int calls = 0;
    auto context = std::make_unique<QObject>();
    _opener.setAppHandler(context.get(), [&calls](const QUrl &) { return ++calls > 0; });
    ASSERT_TRUE(_opener.openURL(url));
    context.reset();  // gone before the delivery runs
    testsupport::processEvents();
    testsupport::processEvents();
    EXPECT_EQ(calls, 0);
    EXPECT_FALSE(_opener.openURL(url));
}

TEST_F(UrlOpenerTest, WebPagesAreRecordedUnderTheOffscreenPlatform)
{
    EXPECT_TRUE(_opener.recordsBrowserUrls());
    QObject context;
    QList<std::pair<QUrl, Destination>> signalled;
    QObject::connect(
        &_opener, &UrlOpener::urlOpened, &context, [&signalled](const QUrl &url, Destination d) {
            signalled.append({url, d});
        });
    const QUrl page(QStringLiteral("https://example.com/help?q=1"));
    ASSERT_TRUE(_opener.openURL(page));
    ASSERT_EQ(signalled.size(), 1);
    EXPECT_EQ(signalled[0].first, page);
    EXPECT_EQ(signalled[0].second, Destination::Browser);
    EXPECT_EQ(_opener.openedUrls(Destination::Browser), QList<QUrl>{page});
}

TEST_F(UrlOpenerTest, ALocalFileGoesToTheDefaultApplicationWhenItExists)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("plan.pdf"));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("%PDF-1.4");
    file.close();
    const QUrl existing = QUrl::fromLocalFile(path);
    ASSERT_TRUE(_opener.openURL(existing));
    EXPECT_EQ(_opener.openedUrls(Destination::DefaultApp), QList<QUrl>{existing});
    // A folder or a missing file is nothing to open.
    EXPECT_FALSE(_opener.openURL(QUrl::fromLocalFile(dir.path())));
    EXPECT_FALSE(_opener.canOpenURL(QUrl::fromLocalFile(dir.filePath(QStringLiteral("gone")))));
}

TEST_F(UrlOpenerTest, OtherAppsAreRecordedOnlyWhenInstalled)
{
    _opener.setSchemeInstalled(QStringLiteral("weixin"), true);
    const QUrl call(QStringLiteral("tel:400-800-1234"));
    const QUrl pay(QStringLiteral("weixin://app/wx123/pay/?nonceStr=abc"));
    const QUrl missing(QStringLiteral("alipay://alipayclient/?x=1"));
    EXPECT_TRUE(_opener.openURL(call));
    EXPECT_TRUE(_opener.openURL(pay));
    EXPECT_FALSE(_opener.openURL(missing));
    EXPECT_FALSE(_opener.openURL(QUrl(QStringLiteral("unknown:thing"))));

    const QList<UrlOpener::Opened> opened = _opener.opened();
    ASSERT_EQ(opened.size(), 2);
    EXPECT_EQ(opened[0].url, call);
    EXPECT_EQ(opened[0].destination, Destination::ExternalApp);
    EXPECT_EQ(opened[1].url, pay);
    _opener.clearOpened();
    EXPECT_TRUE(_opener.opened().isEmpty());
}

TEST(UrlOpenerDefaults, AppSchemesComeFromTheBundleAndResetRestoresDefaults)
{
    UrlOpener opener;
    EXPECT_TRUE(opener.appSchemes().contains(QStringLiteral("nuvoorg")));
    EXPECT_TRUE(opener.canOpenURL(QUrl(QStringLiteral("nuvoorg://x?a=1"))));
    opener.setAppSchemes({QStringLiteral(" Orbilo "), QStringLiteral("orbilo")});
    EXPECT_EQ(opener.appSchemes(), QStringList{QStringLiteral("orbilo")});
    opener.setSchemeInstalled(QStringLiteral("mqq"), true);
    opener.setRecordsBrowserUrls(false);
    opener.openURL(QUrl(QStringLiteral("tel:1")));
    opener.reset();
    EXPECT_TRUE(opener.appSchemes().contains(QStringLiteral("nuvoorg")));
    EXPECT_EQ(opener.installedSchemes(), UrlOpener::defaultInstalledSchemes());
    EXPECT_TRUE(opener.recordsBrowserUrls());
    EXPECT_TRUE(opener.opened().isEmpty());
    EXPECT_EQ(&UrlOpener::shared(), &UrlOpener::shared());
}

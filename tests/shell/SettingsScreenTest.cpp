// The settings screen as a real offscreen window: its row lists, the chat permission switch, the
// cache figure and clearing, and the sign-out.
#include "api/Common.h"
#include "api/CustomURLCache.h"
#include "api/ZQUserAccount.h"
#include "framework/SettingSingleLineTableViewCell.h"
#include "shell/LoginViewController.h"
#include "shell/PlaceholderViewController.h"
#include "shell/SettingDoubleLineSwitchTableViewCell.h"
#include "shell/SettingViewController.h"
#include "shell/SettingsTestSupport.h"
#include "shell/ViewControllerManager.h"
#include "shell/ZQClearCacheTool.h"
#include "sys/AppHome.h"
#include "sys/Bundle.h"
#include "sys/ImageLoader.h"
#include "sys/Logger.h"
#include "sys/PropertyList.h"
#include "sys/RollingFileLogSink.h"
#include "ui/ActionSheet.h"
#include "ui/Label.h"
#include "ui/NavigationController.h"
#include "ui/Switch.h"
#include "ui/TableView.h"
#include "ui/Window.h"
#include "ui/testing/Driver.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>

using settingstest::errorAnswer;
using settingstest::okAnswer;
using settingstest::SettingsFixture;

namespace {

void settingsWriteFile(const QString &path, qint64 bytes)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    ASSERT_EQ(file.write(QByteArray(bytes, 'x')), bytes);
}

sys::DictionaryPtr settingsRow(const QString &type, const QString &title,
    const sys::Value &height = sys::Value(), const QString &event = QString(),
    const QString &subTitle = QString())
{
    auto row = sys::Dictionary::create({{"Type", type}, {"Title", title}});
    if (!height.isNil())
        row->set(QStringLiteral("CellHeight"), height);
    if (!event.isNull())
        row->set(QStringLiteral("Event"), event);
    if (!subTitle.isNull())
        row->set(QStringLiteral("SubTitle"), subTitle);
    return row;
}

CachedURLResponse settingsAnswer(const QUrl &url, const QByteArray &data)
{
    CachedURLResponse answer;
    answer.url = url;
    answer.data = data;
    return answer;
}

class SettingsScreen : public SettingsFixture {
protected:
    void SetUp() override
    {
        SettingsFixture::SetUp();
        signInMaster(QStringLiteral("小星星"));
    }
    void TearDown() override
    {
        sys::Bundle::setResourcePath(QString());
        SettingsFixture::TearDown();
    }
    SettingViewController *openSettings()
    {
        auto *screen = new SettingViewController;
        open(screen);
        return screen;
    }
    static ui::TableViewCell *cellAt(SettingViewController *screen, int section, int row)
    {
        return screen->tableView()->cellForRowAtIndexPath(ui::IndexPath::forRow(row, section));
    }
    static ui::Switch *permitSwitch(SettingViewController *screen)
    {
        auto *cell = dynamic_cast<SettingDoubleLineSwitchTableViewCell *>(cellAt(screen, 0, 0));
        return cell ? cell->receiveMsgSwitch() : nullptr;
    }
    // The right-hand text of the first "SingleLine" row with `title`.
    static QString rightText(SettingViewController *screen, const QString &title)
    {
        ui::TableView *table = screen->tableView();
        for (int s = 0; s < table->numberOfSections(); ++s) {
            for (int r = 0; r < table->numberOfRowsInSection(s); ++r) {
                auto *cell = dynamic_cast<SettingSingleLineTableViewCell *>(
                    table->cellForRowAtIndexPath(ui::IndexPath::forRow(r, s)));
                if (cell && cell->titleLabel()->text() == title)
                    return cell->subTitleLabel()->text();
            }
        }
        return QStringLiteral("<no row>");
    }
};

TEST_F(SettingsScreen, PermissionTenOrAMasterChoosesTheFullList)
{
    struct Case {
        const char *name;
        std::function<void()> signIn;
        QString list;
        int sections;  // of the bundled lists
    };
    const Case cases[] = {
        {"master", [] { signInMaster(QStringLiteral("小星星")); }, "Setting", 4},
        {"employee with 10",
            [] {
                signInEmployee(QStringLiteral("小星星"), {5, 10});
            },
            "Setting", 4},
        {"employee without 10",
            [] {
                signInEmployee(QStringLiteral("小星星"), {5, 23});
            },
            "SettingNoAuth", 2},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        c.signIn();
        EXPECT_EQ(SettingViewController::infoPlistName(), c.list);
        SettingViewController *screen = openSettings();
        EXPECT_EQ(screen->tableView()->numberOfSections(), c.sections);
        EXPECT_EQ(screen->title(), QStringLiteral("设置"));
    }
}

TEST_F(SettingsScreen, RowListEntriesHeightsAndEvents)
{
    QTemporaryDir resources;
    ASSERT_TRUE(resources.isValid());
    sys::Bundle::setResourcePath(resources.path());
    const QString path = resources.filePath(QStringLiteral("Setting.plist"));
    auto section = [](std::initializer_list<sys::DictionaryPtr> rows) {
        auto list = sys::Array::create();
        for (const sys::DictionaryPtr &row : rows)
            list->append(sys::Value(row));
        return sys::Value(list);
    };
    struct Case {
        const char *name;
        sys::ArrayPtr list;
        int sections;
        QList<double> firstSectionHeights;
    };
    const Case cases[] = {
        {"three entries show two sections",
            sys::Array::create({section({settingsRow("SingleLine", "甲"),
                                    settingsRow("DoubleLine", "乙", qint64(60))}),
                section({settingsRow("SingleLineCenter", "丙", QStringLiteral("高"))}),
                section({settingsRow("SingleLine", "never shown")})}),
            2, {45, 60}},
        {"one entry shows none", sys::Array::create({section({settingsRow("SingleLine", "甲")})}),
            0, {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(sys::PropertyList::writeFile(path, sys::Value(c.list)));
        SettingViewController *screen = openSettings();
        ui::TableView *table = screen->tableView();
        ASSERT_EQ(table->numberOfSections(), c.sections);
        QList<double> heights;
        for (int r = 0; c.sections > 0 && r < table->numberOfRowsInSection(0); ++r)
            heights << table->rectForRowAtIndexPath(ui::IndexPath::forRow(r, 0)).height();
        EXPECT_EQ(heights, c.firstSectionHeights);
        if (c.sections > 1) {
            EXPECT_DOUBLE_EQ(table->rectForRowAtIndexPath(ui::IndexPath::forRow(0, 1)).height(), 45)
                << "a height that is not a number counts as missing";
        }
    }

    // The version row shows the version whatever its subtitle; a row without an event is inert.
    ASSERT_TRUE(sys::PropertyList::writeFile(path,
        sys::Value(sys::Array::create(
            {section({settingsRow("SingleLine", "当前版本", {}, QString(), "9.9.9"),
                 settingsRow("SingleLine", "关于", {}, QString(), "说明")}),
                sys::Value(sys::Array::create())}))));
    SettingViewController *screen = openSettings();
    EXPECT_EQ(rightText(screen, QStringLiteral("当前版本")), sys::Bundle::shortVersion());
    EXPECT_EQ(rightText(screen, QStringLiteral("关于")), QStringLiteral("说明"));
    const int depth = int(nav->viewControllers().size());
    ASSERT_TRUE(ui::test::tap(cellAt(screen, 0, 1)));
    settle();
    EXPECT_FALSE(alertShows());
    EXPECT_TRUE(ui::ActionSheet::visibleSheets().isEmpty());
    EXPECT_EQ(int(nav->viewControllers().size()), depth);
}

TEST_F(SettingsScreen, ChatPermissionSwitchAsksBeforeTurningOffAndKeepsTheUsersPosition)
{
    enum class Choice { None, Cancel, Confirm };
    struct Case {
        const char *name;
        bool serverPermit;
        Choice choice;
        bool writeFails;
        QStringList sent;
        bool switchOn;
        bool isPermit;
        QString toast;
    };
    const Case cases[] = {
        {"off then cancel", true, Choice::Cancel, false, {}, true, true, {}},
        {"off then confirm", true, Choice::Confirm, false, {"0"}, false, false, {}},
        {"on without a question", false, Choice::None, false, {"1"}, true, true, {}},
        {"failed write", false, Choice::None, true, {"1"}, true, false, "网络繁忙"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        server.clearRequests();
        answers[QStringLiteral("getPermitChat.do")]
            = okAnswer(c.serverPermit ? R"({"org_permit": true})" : R"({"org_permit": false})");
        answers[QStringLiteral("setPermitChat.do")]
            = c.writeFails ? errorAnswer(500, QStringLiteral("网络繁忙")) : okAnswer();
        SettingViewController *screen = openSettings();
        ASSERT_EQ(screen->isPermit(), c.serverPermit);
        ui::Switch *toggle = permitSwitch(screen);
        ASSERT_TRUE(toggle);
        ASSERT_EQ(toggle->isOn(), c.serverPermit);

        ASSERT_TRUE(ui::test::tap(toggle));
        settle();
        EXPECT_EQ(alertShows(), c.choice != Choice::None);
        if (c.choice != Choice::None) {
            ASSERT_TRUE(tapAlertButton(
                c.choice == Choice::Cancel ? QStringLiteral("取消") : QStringLiteral("确定")));
        }
        ASSERT_TRUE(waitForRequests());
        settle();
        EXPECT_EQ(posted(QStringLiteral("setPermitChat.do"), QStringLiteral("org_permit")), c.sent);
        EXPECT_EQ(toggle->isOn(), c.switchOn);
        EXPECT_EQ(screen->isPermit(), c.isPermit);
        EXPECT_EQ(toastOn(screen->view()), c.toast);
    }
}

TEST_F(SettingsScreen, AFailedReadShowsTheReasonAndLeavesTheSwitchOff)
{
    answers[QStringLiteral("getPermitChat.do")] = errorAnswer(500, QStringLiteral("读取失败"));
    SettingViewController *screen = openSettings();
    EXPECT_EQ(toastOn(screen->view()), QStringLiteral("读取失败"));
    EXPECT_FALSE(screen->isPermit());
    EXPECT_FALSE(permitSwitch(screen)->isOn());
}

TEST_F(SettingsScreen, CacheFigureAndClearingCoverTheSameStoresAndSpareOpenFiles)
{
    const QString tmp = sys::AppHome::tmp();
    QDir(tmp).removeRecursively();
    QDir().mkpath(tmp);
    CustomURLCache urlCache(CustomURLCache::kMemoryCapacity, CustomURLCache::kDiskCapacity,
        QStringLiteral("settings-urlcache.db"));
    CustomURLCache::setSharedURLCache(&urlCache);
    auto sink = std::make_shared<sys::RollingFileLogSink>(ZQClearCacheTool::appCaches().logsFolder);
    sys::Logger::shared().addSink(sink);
    const std::shared_ptr<void> restore(nullptr, [sink](void *) {
        sys::Logger::shared().removeSink(sink);
        CustomURLCache::setSharedURLCache(nullptr);
    });
    sys::ImageLoader::shared().clearMemory();
    bool imagesGone = false;
    sys::ImageLoader::shared().clearDisk(nullptr, [&imagesGone] { imagesGone = true; });
    ASSERT_TRUE(testsupport::waitUntil([&imagesGone] { return imagesGone; }));

    // Empty stores; then 1.5 MB in the temporary folder alone.
    EXPECT_EQ(
        ZQClearCacheTool::appCacheSizeText(ZQClearCacheTool::appCaches()), QStringLiteral("0.00M"));
    settingsWriteFile(tmp + QStringLiteral("/a.bin"), 1048576);
    settingsWriteFile(tmp + QStringLiteral("/b.bin"), 524288);
    SettingViewController *screen = openSettings();
    EXPECT_EQ(rightText(screen, QStringLiteral("清除缓存")), QStringLiteral("1.50M"));

    // Every store the figure counts: a picture, a stored answer, a closed and an open log file.
    const QString logs = ZQClearCacheTool::appCaches().logsFolder;
    settingsWriteFile(logs + QStringLiteral("/app_old.log"), 1000);
    sys::LogMessage line;
    line.text = QStringLiteral("the current log file is open");
    sink->write(line);
    sink->flush();
    const QString openLog = sink->currentFile();
    ASSERT_FALSE(openLog.isEmpty());
    QImage picture(40, 40, QImage::Format_RGB32);
    picture.fill(Qt::red);
    QByteArray png;
    QBuffer buffer(&png);
    ASSERT_TRUE(picture.save(&buffer, "PNG"));
    ASSERT_TRUE(sys::ImageLoader::shared().storeImageData(png, QStringLiteral("pic")));
    const URLRequest request{QUrl(QStringLiteral("http://127.0.0.1/a.json?x=1"))};
    urlCache.storeCachedResponse(settingsAnswer(request.url, QByteArray(4096, 'j')), request);
    const ZQClearCacheTool::AppCaches caches = ZQClearCacheTool::appCaches();
    EXPECT_EQ(ZQClearCacheTool::closedLogFiles(caches),
        QStringList{logs + QStringLiteral("/app_old.log")});
    EXPECT_EQ(ZQClearCacheTool::appCacheBytes(caches),
        1572864 + 1000 + sys::ImageLoader::shared().diskSize() + urlCache.currentDiskUsage());

    // Tapping the row asks first; cancelling clears nothing.
    ui::TableView *table = screen->tableView();
    auto cacheRow = [&]() -> ui::TableViewCell * {
        return table->cellForRowAtIndexPath(ui::IndexPath::forRow(0, 2));
    };
    ASSERT_TRUE(ui::test::tap(cacheRow()));
    settle();
    ASSERT_TRUE(tapSheetButton(QStringLiteral("取消")));
    EXPECT_TRUE(QFile::exists(tmp + QStringLiteral("/a.bin")));
    ASSERT_TRUE(ui::test::tap(cacheRow()));
    settle();
    ASSERT_TRUE(tapSheetButton(QStringLiteral("清除缓存")));
    ASSERT_TRUE(testsupport::waitUntil(
        [&] { return rightText(screen, QStringLiteral("清除缓存")) == QStringLiteral("0.00M"); }));

    EXPECT_TRUE(QDir(tmp).isEmpty());
    EXPECT_FALSE(QFile::exists(logs + QStringLiteral("/app_old.log")));
    EXPECT_TRUE(QFile::exists(openLog)) << "the file a sink writes is not deleted under it";
    EXPECT_EQ(sys::ImageLoader::shared().diskSize(), 0);
    EXPECT_FALSE(sys::ImageLoader::shared().imageFromMemoryCache(QStringLiteral("pic")));
    // The URL cache was emptied, not deleted: it keeps and answers new answers.
    EXPECT_EQ(urlCache.currentDiskUsage(), 0);
    EXPECT_FALSE(urlCache.cachedResponseForRequest(request));
    urlCache.storeCachedResponse(settingsAnswer(request.url, "again"), request);
    ASSERT_TRUE(urlCache.cachedResponseForRequest(request));
    EXPECT_EQ(urlCache.cachedResponseForRequest(request)->data, QByteArray("again"));
}

TEST_F(SettingsScreen, ClearingStopsAtTheFirstEntryThatCannotBeRemoved)
{
    QTemporaryDir outside;
    const QString folder = sys::AppHome::tmp() + QStringLiteral("/stop");
    settingsWriteFile(folder + QStringLiteral("/x.bin"), 10);
    EXPECT_TRUE(ZQClearCacheTool::clearCacheWithFilePath(folder));
    EXPECT_TRUE(QDir(folder).exists()) << "the folder itself stays";
    EXPECT_TRUE(QDir(folder).isEmpty());
    EXPECT_TRUE(ZQClearCacheTool::clearCacheWithFilePath(folder + QStringLiteral("/missing")));
    EXPECT_FLOAT_EQ(ZQClearCacheTool::getCacheSizeWithFilePath(folder + QStringLiteral("/no")), 0);
    // A folder outside the app home: the file tool refuses, so clearing stops and reports it.
    settingsWriteFile(outside.filePath(QStringLiteral("keep.bin")), 10);
    EXPECT_FALSE(ZQClearCacheTool::clearCacheWithFilePath(outside.path()));
    EXPECT_TRUE(QFile::exists(outside.filePath(QStringLiteral("keep.bin"))));
}

TEST_F(SettingsScreen, RowsOpenTheTelephoneScreenAndTheBlacklist)
{
    SettingViewController *screen = openSettings();
    const struct {
        int section;
        int row;
        const char *screenClass;
    } rows[] = {{1, 0, "EditTelphoneViewController"}, {1, 1, "ContactsBlackListViewController"}};
    for (const auto &r : rows) {
        SCOPED_TRACE(r.screenClass);
        ASSERT_TRUE(ui::test::tap(cellAt(screen, r.section, r.row)));
        settle();
        auto *top = qobject_cast<PlaceholderViewController *>(nav->topViewController());
        ASSERT_TRUE(top);
        EXPECT_EQ(top->screenClassName(), QString::fromLatin1(r.screenClass));
        nav->popViewController(false);
        settle();
    }
}

TEST_F(SettingsScreen, SignOutAsksThenSignsOutOnceAndShowsTheLoginScreen)
{
    SettingViewController *screen = openSettings();
    EXPECT_TRUE(screen->hidesBottomBarWhenPushed());
    ui::TableViewCell *signOut = cellAt(screen, 3, 0);
    ASSERT_TRUE(signOut);
    ASSERT_TRUE(ui::test::tap(signOut));
    settle();
    ASSERT_TRUE(tapAlertButton(QStringLiteral("取消")));
    EXPECT_TRUE(Common::shareInstance()->mainAccount()->isLogin());
    EXPECT_EQ(_calls.list.count(QStringLiteral("im:logout")), 0);

    ASSERT_TRUE(ui::test::tap(signOut));
    settle();
    ASSERT_TRUE(tapAlertButton(QStringLiteral("退出")));
    ui::test::advance(1.1);
    settle();
    EXPECT_FALSE(Common::shareInstance()->mainAccount()->isLogin());
    EXPECT_EQ(_calls.list.count(QStringLiteral("im:logout")), 1);
    // The login screen itself, now that it is built.
    auto *root = qobject_cast<LoginViewController *>(
        ViewControllerManager::defaultManager()->currentNavgation()->viewControllers().value(0));
    EXPECT_TRUE(root);
}

TEST_F(SettingsScreen, Screenshot)
{
    answers[QStringLiteral("getPermitChat.do")] = okAnswer(R"({"org_permit": true})");
    openSettings();
    EXPECT_TRUE(ui::test::savePng(nullptr, testsupport::screenshotPath("settings.png")));
}

}  // namespace

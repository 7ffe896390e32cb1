// Prepares the returning user's app home of bench/startup_bench.sh: in a home signed in by
// bench/startup_sign_in, starts the app as main() does (the same delegate, services and
// screens, against the deployment of $ORBILO_DEPLOY_CONFIG) and lets it run as a user would
// until it has synced: the IM store holds the account's conversations (their number unchanged
// for two seconds) and the launch advertisement list is stored with the pictures of the items
// in their time window in the image cache. Then it ends as the app does, everything on disk.
// Exit status 0 when the home got there within a minute.
#include "app/AppSetup.h"
#include "im/service/ZQIMManager.h"
#include "shell/AppDelegate.h"
#include "shell/HomeAdManager.h"
#include "shell/HomeAdView.h"
#include "sys/AppHome.h"
#include "sys/FileWriteQueue.h"
#include "sys/ImageLoader.h"
#include "sys/Logger.h"
#include "sys/UserDefaults.h"
#include "ui/Application.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QTimer>

namespace {

constexpr int kPollMs = 250;
constexpr int kSteadyPolls = 8;
constexpr qint64 kGiveUpMs = 60 * 1000;

// Every item of the stored list that is in its window has its picture cached.
bool launchAdCached()
{
    const sys::ArrayPtr items = HomeAdManager::sharedManager()->adArray();
    if (!items || !HomeAdView::checkImageCache(items))
        return false;
    sys::ImageLoader &loader = sys::ImageLoader::shared();
    for (const sys::Value &value : items->items()) {
        const sys::DictionaryPtr item = value.dictionary();
        if (item && HomeAdView::inTheTimeRang(item)
            && !loader.diskImageExists(loader.cacheKeyForUrl(HomeAdManager::pictureUrl(item))))
            return false;
    }
    return true;
}

qsizetype conversationCount()
{
    const auto conversations = ZQIMManager::shareInstance()->getAllConversation();
    return conversations ? qsizetype(conversations->size()) : 0;
}

}  // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    QApplication::setOrganizationName(QStringLiteral("Orbilo"));
    QApplication::setApplicationName(QStringLiteral("Orbilo"));
    sys::AppHome::documents();
    AppSetup::install();
    AppDelegate delegate;
    ui::Application &application = ui::Application::shared();
    application.setDelegate(&delegate);
    application.launch(sys::Value());
    application.followPlatformState();

    bool synced = false;
    qsizetype lastCount = -1;
    int steadyPolls = 0;
    QElapsedTimer clock;
    clock.start();
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, &app, [&] {
        const qsizetype count = conversationCount();
        steadyPolls = count > 0 && count == lastCount ? steadyPolls + 1 : 0;
        lastCount = count;
        if (steadyPolls >= kSteadyPolls && launchAdCached()) {
            synced = true;
            QCoreApplication::quit();
        } else if (clock.elapsed() > kGiveUpMs) {
            sys::logError("app", "the home did not sync: %d conversations, advertisement %@",
                qint64(count),
                launchAdCached() ? QStringLiteral("cached") : QStringLiteral("not cached"));
            QCoreApplication::quit();
        }
    });
    poll.start(kPollMs);
    QApplication::exec();
    poll.stop();
    application.terminate();
    application.setDelegate(nullptr);
    sys::UserDefaults::standard().synchronize();
    sys::FileWriteQueue::shared().drain();
    return synced ? 0 : 1;
}

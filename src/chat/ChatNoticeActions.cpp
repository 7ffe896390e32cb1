/*
 * Routes a notice's action name and its query to a tab, a chat, a web page or a named screen.
 * install() hands open() to the IM layer's link handler, which makes it the entry point for these
 * links. open() first deals with the actions that need no navigation stack, then requires one for
 * the rest. An action that matches no branch does nothing.
 */
#include "chat/ChatNoticeActions.h"

#include "im/core/ZQIMUrlSchema.h"
#include "shell/ViewControllerManager.h"
#include "shell/WebPageViewController.h"
#include "sys/Logger.h"
#include "ui/NavigationController.h"

#include <QUrl>

namespace {

// Text that is not a whole number gives 0, which open() treats as no group.
qint64 chatNoticeNumber(const sys::DictionaryPtr &payload, const char *key)
{
    return payload->value(QString::fromLatin1(key)).toString().toLongLong();
}

// The stack must not be null; open() checks it before any branch gets here.
void chatNoticePush(ui::NavigationController *nav, const QString &screen,
    const ViewControllerManager::ScreenArguments &arguments)
{
    nav->pushViewController(ViewControllerManager::makeScreen(screen, arguments), true);
}

}  // namespace

namespace ChatNoticeActions {

namespace {

const QString kStudentSourceDetailScreen = QStringLiteral("ZQStudentSourceDetailViewController");
const QString kCommentListScreen = QStringLiteral("BaseCommentListViewController");
const QString kOrderDetailScreen = QStringLiteral("ZQOrderDetailViewController");

}  // namespace

void install()
{
    ZQIMUrlSchema::shareInstance()->setOpener(&open);
    // These are the screens that open() pushes by name through chatNoticePush(); a new one used
    // there belongs in this list too.
    ViewControllerManager::addOpenedScreens(
        {kStudentSourceDetailScreen, kCommentListScreen, kOrderDetailScreen});
}

void open(const QString &action, const sys::DictionaryPtr &payload)
{
    ViewControllerManager *screens = ViewControllerManager::defaultManager();
    using Tab = ViewControllerManager::TabKind;
    // Tab and certificate actions come before the stack test, so they work even when no navigation
    // controller is in front.
    if (action == QLatin1String("org_msg_list") || action == QLatin1String("org_contact_list")) {
        screens->selectTab(Tab::CustomerManagement);
        return;
    }
    if (action == QLatin1String("org_certificate")) {
        screens->showCerInfo(payload);
        return;
    }
    ui::NavigationController *nav = screens->currentNavgation();
    if (!nav) {
        sys::logWarning("chat", "notice link %@: no screen in front to open it on", action);
        return;
    }
    ViewControllerManager::ScreenArguments arguments;
    // The whole query is the default set of options. The order screen receives it unchanged, while
    // the student source and comment list branches replace it with their own.
    arguments.options = payload;
    if (action == QLatin1String("org_msg_detail")) {
        const qint64 groupId = chatNoticeNumber(payload, "group_id");
        // A "group_id" of 15 opens that group's chat; a zero or negative one falls back to the
        // single chat given by "c_id" and "c_role".
        if (groupId >= 1)
            screens->showGroupChatViewWithChatId(groupId, nav);
        else
            screens->showSingleChatViewWithUserId(
                chatNoticeNumber(payload, "c_id"), chatNoticeNumber(payload, "c_role"), nav);
    } else if (action == QLatin1String("org_system_msg")) {
        screens->showAdminChatView(nav);
    } else if (action == QLatin1String("url")) {
        // As links in chat texts: a web address with a host, nothing else.
        const QUrl url(payload->value(QStringLiteral("url")).toString());
        const QString scheme = url.scheme().toLower();
        // Other schemes, and web addresses without a host, are dropped without a log entry.
        if ((scheme != QLatin1String("http") && scheme != QLatin1String("https"))
            || url.host().isEmpty())
            return;
        auto *page = new WebPageViewController;
        page->setUrlPath(url.toString());
        nav->pushViewController(page, true);
    } else if (action == QLatin1String("org_student_source")) {
        // The link calls the value "source_key" but the screen is given it as "key"; a missing one
        // is passed as empty text.
        arguments.options = sys::Dictionary::create(
            {{"key", payload->value(QStringLiteral("source_key")).toString(QString(""))}});
        chatNoticePush(nav, kStudentSourceDetailScreen, arguments);
    } else if (action == QLatin1String("comment_list")) {
        arguments.options = sys::Dictionary::create({{"refreshTheVC", true}});
        chatNoticePush(nav, kCommentListScreen, arguments);
    } else if (action == QLatin1String("order")) {
        chatNoticePush(nav, kOrderDetailScreen, arguments);
    }
}

}  // namespace ChatNoticeActions

/*
 * Shows the pages held by a SystemMessageList as a table of notices and opens what a tapped notice
 * points to. The table does not read that list directly: takeList() copies it into _list, and rows
 * are looked up through messageAtRow(), which reverses the order. The refresh started in
 * viewWillAppear() and the older pages fetched by loadMoreMessages() both end by taking a new
 * copy, updating the empty state and reloading the table. Keep these steps together, or the
 * table's rows and _list disagree.
 */
#include "chat/AdminChatViewController.h"

#include "chat/MessageListViewController.h"
#include "chat/core/UserContactInfo.h"
#include "im/core/Conversation.h"
#include "im/core/User.h"
#include "im/service/ZQIMManager.h"
#include "shell/URLActionRouter.h"
#include "shell/ViewControllerManager.h"
#include "shell/WebPageViewController.h"
#include "ui/Label.h"
#include "ui/NavigationController.h"

#include <QUrl>

AdminChatViewController::AdminChatViewController(QObject *parent) : BaseViewController(parent) { }

AdminChatViewController::~AdminChatViewController() = default;

void AdminChatViewController::viewDidLoad()
{
    BaseViewController::viewDidLoad();
    // The contact may be null; the title is then empty and resetUnReadNum() does nothing.
    _contact = MessageListViewController::imManager()->getSystemSecretary();
    setTitle(_contact ? UserContactInfo::getContactName(*_contact) : QString(""));

    view()->setBackgroundColor(ui::Color::rgb(242, 244, 245));
    _tableView = new ui::TableView(view()->bounds(), ui::TableView::Style::Plain, view());
    _tableView->setObjectName(QStringLiteral("adminChatTable"));
    _tableView->setAutoresizingMask(ui::View::kFlexibleWidth | ui::View::kFlexibleHeight);
    _tableView->setSeparatorStyle(ui::TableView::SeparatorStyle::None);
    _tableView->setBackgroundColor(ui::Color::clear());
    _tableView->setTableFooterView(new ui::View(ui::Rect()));
    _tableView->registerClass<AdminChatTableViewCell>(AdminChatTableViewCell::kReuseIdentifier);
    _tableView->setDataSource(this);
    _tableView->setDelegate(this);

    // The list must exist before takeList() and updateEmptyState(), which both read it. What it
    // already holds is shown before the refresh answers.
    _messageList = new SystemMessageList(this);
    takeList();
    updateEmptyState();
    setBackArrow();
}

void AdminChatViewController::viewWillAppear(bool animated)
{
    BaseViewController::viewWillAppear(animated);
    // This runs on each return to the screen, also after a page opened from a notice is closed, so
    // the table then goes back to the newest notice.
    _messageList->refresh(this, [this](ZQListData *, qint64, qint64, const sys::Value &) {
        // Saved or earlier notices stay when the refresh failed.
        if (!_messageList->hasMore())
            removePullRefreshView();
        takeList();
        updateEmptyState();
        _tableView->reloadData();
        scrollViewToBottom(false);
        resetUnReadNum();
    });
}

void AdminChatViewController::viewDidAppear(bool animated)
{
    BaseViewController::viewDidAppear(animated);
    // The scroll is repeated here because the table may have had another size before the screen
    // appeared.
    scrollViewToBottom(false);
    addPullRefreshView();
}

void AdminChatViewController::viewWillDisappear(bool animated)
{
    BaseViewController::viewWillDisappear(animated);
    // Clears again on leaving, for notices counted after the last refresh.
    resetUnReadNum();
}

// The copy keeps row numbers steady while the message list changes, until the next call. A null
// list becomes an empty array because the data source methods use _list without a null check.
void AdminChatViewController::takeList()
{
    const sys::ArrayPtr items = _messageList->list();
    _list = items ? items->copy() : sys::Array::create();
}

void AdminChatViewController::addPullRefreshView()
{
    // viewDidAppear() runs more than once in the screen's life; without this test each run would
    // attach another header.
    if (_pullRefreshView || !_tableView)
        return;
    _pullRefreshView = ui::RefreshHeader::attach(_tableView, this, [this] { loadMoreMessages(); });
    _pullRefreshView->setObjectName(QStringLiteral("pullRefreshView"));
}

void AdminChatViewController::removePullRefreshView()
{
    if (_pullRefreshView)
        _pullRefreshView->remove();
    // Clearing the pointer lets addPullRefreshView() attach a new header later.
    _pullRefreshView = nullptr;
}

void AdminChatViewController::loadMoreMessages()
{
    _messageList->getMore(this, [this](ZQListData *, qint64 error, qint64, const sys::Value &) {
        // Done before the error test, so the pull control stops spinning after a failed load as
        // well.
        if (_pullRefreshView)
            _pullRefreshView->endRefreshing();
        if (error != 0)
            return;
        if (!_messageList->hasMore())
            removePullRefreshView();
        const sys::ArrayPtr items = _messageList->list();
        if (!items || items->count() == 0)
            return;
        // The old count must be read before takeList() replaces _list.
        const int shownBefore = int(_list->count());
        takeList();
        updateEmptyState();
        _tableView->reloadData();
        const int total = int(_list->count());
        const int added = total - shownBefore;
        // Older notices enter above the shown ones. With 20 rows before and 35 after, added is 15
        // and the former top row is now row 15. When nothing was shown before, added equals total
        // and there is no position to keep.
        if (added > 0 && added < total) {
            // The row that was at the top stays there, the older ones above it.
            _tableView->scrollToRowAtIndexPath(
                ui::IndexPath::forRow(added, 0), ui::TableView::ScrollPosition::Top, false);
        } else if (shownBefore == 0) {
            scrollViewToBottom(true);
        }
    });
}

void AdminChatViewController::scrollViewToBottom(bool animated)
{
    if (!_tableView)
        return;
    // Lays out first so that the content size counts rows from a reload just made.
    _tableView->layoutIfNeeded();
    const double content = _tableView->contentSize().height();
    const double height = _tableView->bounds().height();
    // Content 900 high in a table of 600 is moved to offset 300; content that fits stays at the
    // top.
    if (content > height)
        _tableView->setContentOffset(ui::Point(0, content - height), animated);
}

void AdminChatViewController::resetUnReadNum()
{
    if (!_contact)
        return;
    const std::shared_ptr<Conversation> conversation
        = MessageListViewController::imManager()->getConversationUserId(
            _contact->userId, _contact->userRole);
    // There may be no conversation with the secretary yet, and then there is no count to reset.
    if (conversation)
        conversation->resetUnReadNum();
}

void AdminChatViewController::updateEmptyState()
{
    if (!_tableView)
        return;
    if (_list->count() > 0) {
        // Takes away the label left from an earlier empty state.
        _tableView->setBackgroundView(nullptr);
        return;
    }
    auto *label = new ui::Label(_tableView->bounds());
    label->setObjectName(QStringLiteral("adminChatEmpty"));
    // Before the list has a status the text says loading; after that an empty list is reported as
    // having no notices.
    label->setText(_messageList->status() == ZQListData::kStatusNone ? kLoadingText : kEmptyText);
    label->setTextAlignment(ui::TextAlignment::Center);
    label->setTextColor(ui::Color::hex(0x999999));
    _tableView->setBackgroundView(label);
}

sys::Value AdminChatViewController::messageAtRow(int row) const
{
    // The list holds the newest notice first. With three items, row 0 reads index 2 and row 2
    // reads index 0. The row must lie between 0 and the count less one.
    return _list->at(_list->count() - 1 - row);
}

int AdminChatViewController::numberOfRowsInSection(ui::TableView *, int)
{
    return int(_list->count());
}

ui::TableViewCell *AdminChatViewController::cellForRowAtIndexPath(
    ui::TableView *tableView, const ui::IndexPath &indexPath)
{
    // The cast holds because viewDidLoad() registers this cell class under the same identifier.
    auto *cell = static_cast<AdminChatTableViewCell *>(
        tableView->dequeueReusableCell(AdminChatTableViewCell::kReuseIdentifier, indexPath));
    cell->setInfos(messageAtRow(indexPath.row));
    return cell;
}

double AdminChatViewController::heightForRowAtIndexPath(
    ui::TableView *tableView, const ui::IndexPath &indexPath)
{
    if (!_prototypeCell)
        _prototypeCell = std::make_unique<AdminChatTableViewCell>();
    // The width must be set before measuring, because fittingHeight() wraps the text at the cell's
    // current width. The height of 50 has no effect on the result.
    _prototypeCell->setFrame(ui::Rect(0, 0, tableView->bounds().width(), 50));
    _prototypeCell->setInfos(messageAtRow(indexPath.row));
    return _prototypeCell->fittingHeight();
}

void AdminChatViewController::didSelectRowAtIndexPath(
    ui::TableView *tableView, const ui::IndexPath &indexPath)
{
    tableView->deselectRowAtIndexPath(indexPath, false);
    openMessage(messageAtRow(indexPath.row));
}

// Kinds "1" and "2" are decided first, so their "ext_url" is not looked at. Without a navigation
// controller the screen is still returned but is deleted once the event loop runs, so a caller
// must not keep that pointer.
ui::ViewController *AdminChatViewController::openMessage(const sys::Value &message)
{
    ui::NavigationController *nav = navigationController();
    const QString type = AdminChatTableViewCell::typeText(message);
    if (type == QLatin1String("1") || type == QLatin1String("2")) {
        ui::ViewController *screen = ViewControllerManager::makeScreen(kCertificationScreen);
        if (!screen)
            return nullptr;
        if (nav)
            nav->pushViewController(screen, true);
        else
            screen->deleteLater();
        return screen;
    }
    const QString link = message["ext_url"].toString(QString(""));
    if (link.isEmpty())
        return nullptr;
    // Only a link whose scheme is the app's own may open a page; the router's reading alone
    // would accept any address that merely contains the scheme's name.
    if (QUrl(link).scheme().compare(URLActionRouter::kScheme, Qt::CaseInsensitive) != 0)
        return nullptr;
    const sys::DictionaryPtr query = URLActionRouter::parseSchema(link);
    if (query && query->value(URLActionRouter::kActionKey).toString() == kCommentListAction) {
        ViewControllerManager::ScreenArguments arguments;
        arguments.options = sys::Dictionary::create({{"refreshTheVC", true}});
        ui::ViewController *list = ViewControllerManager::makeScreen(kCommentListScreen, arguments);
        if (list && nav)
            nav->pushViewController(list, true);
        else if (list)
            list->deleteLater();
        return list;
    }
    // A link that yields no query, or a query without "url", ends here with nothing opened.
    const QString url = query ? query->value("url").toString(QString("")) : QString();
    if (url.isEmpty())
        return nullptr;
    auto *web = new WebPageViewController;
    // Percent escapes in the value are decoded before the page gets it, for example %2F to a
    // slash.
    web->setUrlPath(QUrl::fromPercentEncoding(url.toUtf8()));
    if (nav)
        nav->pushViewController(web, true);
    else
        web->deleteLater();
    return web;
}

#include "chat/MessageListViewController.h"

#include "api/APIInstitutionWrapper.h"
#include "api/UIColorQuillet.h"
#include "chat/MessageListTableViewCell.h"
#include "chat/core/ConversationContactInfo.h"
#include "chat/core/StudentSourceListInterface.h"
#include "im/core/Conversation.h"
#include "im/core/IMEnvironment.h"
#include "im/core/User.h"
#include "im/service/ZQIMManager.h"
#include "shell/ViewControllerManager.h"
#include "sys/ConcurrentQueue.h"
#include "sys/Dispatch.h"
#include "sys/Logger.h"
#include "sys/UserDefaults.h"
#include "ui/Label.h"
#include "ui/NavigationController.h"
#include "ui/NavigationItem.h"
#include "ui/Screen.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace {

QPointer<ZQIMManager> &messageListFacadeOverride()
{
    static QPointer<ZQIMManager> facade;
    return facade;
}

constexpr qint64 kMessageListSecretaryRole = 100;
constexpr qint64 kMessageListServiceRole = 7;
// The navigation bar and the tab bar around the lead list.
constexpr double kMessageListBarsHeight = 64 + 49;

}  // namespace

void MessageListViewController::setIMManager(ZQIMManager *manager)
{
    messageListFacadeOverride() = manager;
}

ZQIMManager *MessageListViewController::imManager()
{
    ZQIMManager *facade = messageListFacadeOverride().data();
    return facade ? facade : ZQIMManager::shareInstance();
}

MessageListViewController::MessageListViewController(QObject *parent) : BaseViewController(parent)
{
    imManager()->addConversationChangedDelegate(this);
}

MessageListViewController::~MessageListViewController() = default;

void MessageListViewController::viewDidLoad()
{
    BaseViewController::viewDidLoad();
    requestStudentSource();
    setRightButton(
        [this](QObject *) {
            if (ui::NavigationController *nav = navigationController())
                nav->pushViewController(
                    ViewControllerManager::makeScreen(kContactListScreen), true);
        },
        kContactButtonImage);

    view()->setBackgroundColor(ui::Color::whiteColor());
    _tableView = new ui::TableView(view()->bounds(), ui::TableView::Style::Plain, view());
    _tableView->setObjectName(QStringLiteral("messageListTable"));
    _tableView->setAutoresizingMask(ui::View::kFlexibleWidth | ui::View::kFlexibleHeight);
    _tableView->setTableFooterView(new ui::View(ui::Rect()));
    _tableView->registerClass<MessageListTableViewCell>(MessageListTableViewCell::kReuseIdentifier);
    _tableView->setSeparatorColor(ui::Color::clear());
    _tableView->setBackgroundView(nullptr);
    _tableView->setBackgroundColor(ui::Color::clear());
    _tableView->setDataSource(this);
    _tableView->setDelegate(this);
    updateEmptyState();

    selectView();
    initDefaultVC();
}

void MessageListViewController::viewWillAppear(bool animated)
{
    BaseViewController::viewWillAppear(animated);
    reloadSourceOfStudent();
}

void MessageListViewController::viewDidAppear(bool animated)
{
    BaseViewController::viewDidAppear(animated);
    _selectIndexPath = ui::IndexPath();
    reloadConversation();
}

MessageSourceSelectView *MessageListViewController::selectView()
{
    if (_selectView)
        return _selectView;
    _selectView = new MessageSourceSelectView(
        ui::Rect(0, 0, MessageSourceSelectView::kWidth, MessageSourceSelectView::kHeight));
    // The navigation item owns it from here.
    navigationItem()->setTitleView(_selectView);
    _selectView->messageButton()->addTarget(
        this, [this](ui::Control *sender) { messageButtonAction(sender); },
        ui::Control::kTouchUpInside);
    _selectView->sourceButton()->addTarget(
        this, [this](ui::Control *sender) { sourceButtonAction(sender); },
        ui::Control::kTouchUpInside);
    _selectView->noticeIcon()->setHidden(true);
    _selectView->messageButton()->setSelected(_type == kTypeMessages);
    _selectView->sourceButton()->setSelected(_type == kTypeSources);
    requestStudentSource();
    return _selectView;
}

ui::ViewController *MessageListViewController::sourceListVC()
{
    if (!_sourceListVC) {
        _sourceListVC = ViewControllerManager::makeScreen(
            QString::fromLatin1(StudentSourceListInterface::kScreenName));
        if (!dynamic_cast<StudentSourceListInterface *>(_sourceListVC.data()))
            sys::logWarning("chat", "no lead list installed: 生源 shows no list of its own");
    }
    return _sourceListVC;
}

StudentSourceListInterface *MessageListViewController::sourceList()
{
    return dynamic_cast<StudentSourceListInterface *>(sourceListVC());
}

bool MessageListViewController::isSourceListShown()
{
    return _sourceListVC && _sourceListVC->isViewLoaded() && isViewLoaded()
        && _sourceListVC->view()->superview() == view();
}

ui::Rect MessageListViewController::sourceListFrame() const
{
    const ui::Size screen = ui::Screen::size();
    return ui::Rect(0, 0, screen.width(), screen.height() - kMessageListBarsHeight);
}

void MessageListViewController::showSourceList()
{
    ui::ViewController *list = sourceListVC();
    if (!list)
        return;
    if (list->parentViewController() != this)
        addChildViewController(list);
    if (isSourceListShown())
        return;
    view()->setAutoresizesSubviews(false);
    list->view()->setFrame(sourceListFrame());
    view()->addSubview(list->view());
    // The list appears with this screen when this screen is on show.
    list->didMoveToParentViewController(this);
}

void MessageListViewController::hideSourceList()
{
    if (!isSourceListShown())
        return;
    ui::ViewController *list = _sourceListVC;
    const bool onShow = list->appearance() == ui::ViewController::Appearance::Appeared
        || list->appearance() == ui::ViewController::Appearance::Appearing;
    if (onShow)
        list->beginAppearanceTransition(false, false);
    list->view()->removeFromSuperview();
    if (onShow)
        list->endAppearanceTransition();
}

void MessageListViewController::setType(quint64 type)
{
    _type = type;
    if (isViewLoaded())
        initDefaultVC();
}

void MessageListViewController::initDefaultVC()
{
    if (_type == kTypeSources) {
        if (StudentSourceListInterface *list = sourceList())
            list->setIsNeedRefresh(true);
        // A list already on show reloads at once; one that appears later reloads then.
        if (isSourceListShown()) {
            hideSourceList();
        }
        showSourceList();
    } else {
        hideSourceList();
    }
    if (_selectView) {
        _selectView->messageButton()->setSelected(_type == kTypeMessages);
        _selectView->sourceButton()->setSelected(_type == kTypeSources);
        reloadSourceOfStudent();
    }
}

void MessageListViewController::messageButtonAction(QObject *)
{
    _type = kTypeMessages;
    reloadSourceOfStudent();
    if (_selectView && !_selectView->messageButton()->isSelected()) {
        _selectView->messageButton()->setSelected(true);
        _selectView->sourceButton()->setSelected(false);
        hideSourceList();
    }
}

void MessageListViewController::sourceButtonAction(QObject *)
{
    _type = kTypeSources;
    if (_selectView)
        _selectView->noticeIcon()->setHidden(true);
    if (_selectView && !_selectView->sourceButton()->isSelected()) {
        _selectView->sourceButton()->setSelected(true);
        _selectView->messageButton()->setSelected(false);
        showSourceList();
    }
}

// --- The unread-lead dot ---

void MessageListViewController::requestStudentSource()
{
    QPointer<MessageListViewController> weakSelf(this);
    APIInstitutionWrapper::dataSourceOfStudentWithPage(
        1, kLeadPageSize,
        [weakSelf](const HTTPRequestPtr &, const sys::Value &data) {
            if (!weakSelf || data.isNothing())
                return;
            if (data.isDictionary() && data.dictionary()->count() == 0)
                return;
            weakSelf->updateSourceNoticeINfo(data);
        },
        // A failed check leaves the dot as it was.
        [](const HTTPRequestPtr &, const sys::Error &) {}, this);
}

void MessageListViewController::updateSourceNoticeINfo(const sys::Value &data)
{
    if (_type == kTypeSources) {
        if (_selectView)
            _selectView->noticeIcon()->setHidden(true);
        return;
    }
    StudentSourceListInterface *list = sourceList();
    if (!list)
        return;
    const bool unread = list->hasUnreadLeadInData(data);
    sys::UserDefaults::standard().setBool(unread, StudentSourceListInterface::kSourceOfStudentKey);
    if (_selectView)
        _selectView->noticeIcon()->setHidden(!unread);
}

void MessageListViewController::reloadSourceOfStudent()
{
    if (!_selectView)
        return;
    if (_type == kTypeSources) {
        _selectView->noticeIcon()->setHidden(true);
        return;
    }
    const bool unread = sys::UserDefaults::standard()
                            .value(StudentSourceListInterface::kSourceOfStudentKey)
                            .toBool();
    _selectView->noticeIcon()->setHidden(!unread);
}

// --- Conversations ---

void MessageListViewController::didConversationDidChanged()
{
    reloadConversation();
}

void MessageListViewController::didConversationsChanged(const std::vector<qint64> &rowIds)
{
    if (!rowIds.empty()) {
        reloadConversations(rowIds);
        return;
    }
    // No conversation was written: the rows are as they were, what they show of the peers
    // may not be.
    _rowsOnShow.clear();
    _rowsRead.clear();
    if (_tableView && _listRead)
        _tableView->reloadData();
}

void MessageListViewController::reloadConversation()
{
    _wantAll = true;
    _wantRows.clear();
    startRead();
}

void MessageListViewController::reloadConversations(const std::vector<qint64> &rowIds)
{
    if (!_listRead)
        _wantAll = true;
    if (!_wantAll)
        _wantRows.insert(rowIds.begin(), rowIds.end());
    // Each named row is a look-up of its own: past a few hundred (a contact sync, the first
    // event after a large pull) one read of the whole list costs less.
    constexpr size_t kMostRowsReadByName = 200;
    if (_wantRows.size() > kMostRowsReadByName) {
        _wantAll = true;
        _wantRows.clear();
    }
    startRead();
}

void MessageListViewController::startRead()
{
    if (_reading || (!_wantAll && _wantRows.empty()))
        return;
    _reading = true;
    const quint64 fetch = ++_fetchCount;
    const bool all = _wantAll;
    const std::vector<qint64> rowIds(_wantRows.begin(), _wantRows.end());
    _wantAll = false;
    _wantRows.clear();
    // The session and the service are taken here, on the main thread; the read itself goes
    // through the storage's database queues, which hand out copies, so it may run elsewhere.
    const IMEnvironment::SessionPtr session = IMEnvironment::shareInstance()->session();
    std::shared_ptr<const User> owner = session->oAuthToken.isNull() ? nullptr : session->owner;
    std::shared_ptr<ZQIMService> service = imManager()->imService();
    // The rows a read of the whole list gives their summaries to: those in view now, and a
    // screen's worth around them for a scroll.
    const std::pair<size_t, size_t> window = rowsToReadAhead();
    QPointer<MessageListViewController> weakSelf(this);
    sys::ConcurrentQueue::global().async([service, owner, weakSelf, fetch, all, rowIds, window] {
        auto conversations
            = std::make_shared<std::optional<std::vector<std::shared_ptr<Conversation>>>>();
        // Logged out there is no list (nil), as the facade answers.
        if (service && owner && all) {
            *conversations = service->getAllConversationWithOwner(*owner);
        } else if (service && owner) {
            *conversations = service->getConversationsWithRowIds(rowIds, *owner);
        }
        // What the rows show of the IM store is read here too, so that showing them reads
        // nothing of it on the main thread while messages arrive.
        auto summaries = std::make_shared<RowsRead>();
        if (*conversations) {
            const auto &list = **conversations;
            const size_t from = all ? std::min(window.first, list.size()) : 0;
            const size_t to = all ? std::min(window.second, list.size()) : list.size();
            std::vector<const Conversation *> rows;
            for (size_t i = from; i < to; ++i)
                rows.push_back(list[i].get());
            std::vector<ConversationContactInfo::RowSummary> read
                = ConversationContactInfo::rowSummariesWithoutDrafts(rows);
            for (size_t i = 0; i < rows.size(); ++i)
                summaries->emplace(rows[i], std::move(read[i]));
        }
        sys::dispatchMain(weakSelf, [weakSelf, fetch, all, rowIds, conversations, summaries] {
            if (!weakSelf)
                return;
            if (all || !*conversations) {
                weakSelf->applyConversations(
                    fetch, std::move(*conversations), std::move(*summaries));
            } else {
                weakSelf->applyChangedConversations(
                    fetch, rowIds, std::move(**conversations), std::move(*summaries));
            }
            weakSelf->readDone();
        });
    });
}

std::pair<size_t, size_t> MessageListViewController::rowsToReadAhead() const
{
    const double rowHeight = MessageListTableViewCell::kRowHeight;
    const double height = _tableView ? _tableView->height() : 0;
    const size_t inView = size_t(std::ceil(std::max(height, 667.0) / rowHeight)) + 1;
    size_t first = 0;
    if (_tableView)
        first = size_t(std::max(0.0, _tableView->contentOffset().y()) / rowHeight);
    return {first > inView ? first - inView : 0, first + 2 * inView};
}

void MessageListViewController::readDone()
{
    _reading = false;
    startRead();
}

bool MessageListViewController::applyConversations(quint64 fetch,
    std::optional<std::vector<std::shared_ptr<Conversation>>> conversations, RowsRead summaries)
{
    // A slow read never replaces a newer list.
    if (fetch <= _appliedFetch)
        return false;
    _appliedFetch = fetch;
    _listRead = true;
    // What was read for the rows shown so far belongs to them; what this read gave its rows is
    // in place before they are shown, so that showing them reads nothing again.
    _rowsRead = std::move(summaries);
    auto shown = std::make_shared<std::vector<std::shared_ptr<Conversation>>>(std::exchange(
        _sortConversations,
        conversations ? std::move(*conversations) : std::vector<std::shared_ptr<Conversation>>()));
    // The list shown so far is let go of on the background queue: freeing a thousand copies is
    // time the screen need not spend (rows still showing one keep theirs).
    if (!shown->empty())
        sys::ConcurrentQueue::global().async([shown] { shown->clear(); });
    showConversations();
    return true;
}

void MessageListViewController::applyChangedConversations(quint64 fetch,
    const std::vector<qint64> &rowIds, std::vector<std::shared_ptr<Conversation>> found,
    RowsRead summaries)
{
    if (fetch <= _appliedFetch)
        return;
    _appliedFetch = fetch;
    const std::set<qint64> named(rowIds.begin(), rowIds.end());
    std::erase_if(_sortConversations, [this, &named](const std::shared_ptr<Conversation> &c) {
        if (named.count(c->rowid) == 0)
            return false;
        _rowsRead.erase(c.get());
        return true;
    });
    _rowsRead.merge(summaries);
    // Where the list's read puts it: newest last message first (the ids compare as texts, as
    // the read orders them), after the rows of the same id.
    for (std::shared_ptr<Conversation> &c : found) {
        const auto at = std::upper_bound(_sortConversations.begin(), _sortConversations.end(), c,
            [](const std::shared_ptr<Conversation> &a, const std::shared_ptr<Conversation> &b) {
                return a->lastMessageId > b->lastMessageId;
            });
        _sortConversations.insert(at, std::move(c));
    }
    showConversations();
}

void MessageListViewController::showConversations()
{
    _rowsOnShow.clear();
    if (!_tableView)
        return;
    updateEmptyState();
    _tableView->reloadData();
}

void MessageListViewController::updateEmptyState()
{
    if (!_tableView)
        return;
    if (_sortConversations.empty()) {
        _tableView->setSeparatorStyle(ui::TableView::SeparatorStyle::None);
        auto *label = new ui::Label(_tableView->bounds());
        label->setObjectName(QStringLiteral("messageListEmpty"));
        label->setText(kEmptyText);
        label->setTextAlignment(ui::TextAlignment::Center);
        label->setTextColor(UIColorQuillet::zq_colorWithARGB(0xff999999));
        _tableView->setBackgroundView(label);
    } else {
        _tableView->setSeparatorStyle(ui::TableView::SeparatorStyle::SingleLine);
        _tableView->setBackgroundView(nullptr);
    }
}

int MessageListViewController::numberOfRowsInSection(ui::TableView *, int)
{
    return int(_sortConversations.size());
}

ui::TableViewCell *MessageListViewController::cellForRowAtIndexPath(
    ui::TableView *tableView, const ui::IndexPath &indexPath)
{
    auto *cell = static_cast<MessageListTableViewCell *>(
        tableView->dequeueReusableCell(MessageListTableViewCell::kReuseIdentifier, indexPath));
    if (indexPath.row < 0 || size_t(indexPath.row) >= _sortConversations.size())
        return cell;
    const std::shared_ptr<Conversation> &conversation = _sortConversations[size_t(indexPath.row)];
    // Read with the list in the background: only the draft is looked up here.
    if (const auto known = _rowsRead.find(conversation.get()); known != _rowsRead.end()) {
        cell->setConversation(
            conversation, ConversationContactInfo::withDraft(*conversation, known->second));
        return cell;
    }
    auto read = _rowsOnShow.find(conversation.get());
    if (read == _rowsOnShow.end()) {
        readRowsComingOnShow(tableView, indexPath);
        read = _rowsOnShow.find(conversation.get());
    }
    if (read == _rowsOnShow.end()) {
        cell->setConversation(conversation);
    } else {
        cell->setConversation(conversation, read->second);
        _rowsOnShow.erase(read);
    }
    return cell;
}

void MessageListViewController::readRowsComingOnShow(
    ui::TableView *tableView, const ui::IndexPath &indexPath)
{
    // What was read for rows that never came is dropped, so nothing read earlier is shown later.
    _rowsOnShow.clear();
    std::vector<const Conversation *> rows{_sortConversations[size_t(indexPath.row)].get()};
    for (const ui::IndexPath &other : tableView->indexPathsForRowsInRect(tableView->bounds())) {
        if (other == indexPath || other.section != 0 || other.row < 0
            || size_t(other.row) >= _sortConversations.size()
            || tableView->cellForRowAtIndexPath(other))
            continue;
        rows.push_back(_sortConversations[size_t(other.row)].get());
    }
    std::vector<ConversationContactInfo::RowSummary> read
        = ConversationContactInfo::rowSummaries(rows);
    for (size_t i = 0; i < rows.size(); ++i)
        _rowsOnShow[rows[i]] = std::move(read[i]);
}

double MessageListViewController::heightForRowAtIndexPath(ui::TableView *, const ui::IndexPath &)
{
    return MessageListTableViewCell::kRowHeight;
}

bool MessageListViewController::canEditRowAtIndexPath(
    ui::TableView *, const ui::IndexPath &indexPath)
{
    if (indexPath.row < 0 || size_t(indexPath.row) >= _sortConversations.size())
        return false;
    const qint64 kind
        = ConversationContactInfo::getContactType(*_sortConversations[size_t(indexPath.row)]);
    return kind != kMessageListServiceRole && kind != kMessageListSecretaryRole;
}

void MessageListViewController::commitEditingStyle(
    ui::TableView *tableView, ui::TableViewCell::EditingStyle style, const ui::IndexPath &indexPath)
{
    if (style != ui::TableViewCell::EditingStyle::Delete || indexPath.row < 0
        || size_t(indexPath.row) >= _sortConversations.size())
        return;
    const std::shared_ptr<Conversation> conversation = _sortConversations[size_t(indexPath.row)];
    if (!deleteConversationResettingUnread(imManager(), conversation))
        return;
    _rowsOnShow.clear();
    _rowsRead.erase(conversation.get());
    _sortConversations.erase(_sortConversations.begin() + indexPath.row);
    tableView->deleteRowsAtIndexPaths({indexPath}, ui::TableView::RowAnimation::Fade);
    if (_sortConversations.empty())
        updateEmptyState();
}

bool MessageListViewController::deleteConversationResettingUnread(
    ZQIMManager *im, const std::shared_ptr<Conversation> &conversation)
{
    // The unread reset is queued with a copy of the conversation and writes that copy back
    // later: made before the deletion, it would write the conversation back undeleted. So the
    // deletion goes first and the reset follows with the deleted copy and the count it had.
    const qint64 unread = conversation->unReadNum;
    if (!im->deleteConversation(conversation)) {
        conversation->resetUnReadNum();
        return false;
    }
    conversation->unReadNum = unread;
    conversation->resetUnReadNum();
    conversation->unReadNum = 0;
    return true;
}

void MessageListViewController::didSelectRowAtIndexPath(
    ui::TableView *tableView, const ui::IndexPath &indexPath)
{
    // A chat is being opened already; the screen has not come back since.
    if (_selectIndexPath.isValid())
        return;
    if (indexPath.row < 0 || size_t(indexPath.row) >= _sortConversations.size())
        return;
    _selectIndexPath = indexPath;
    tableView->deselectRowAtIndexPath(indexPath, true);
    const std::shared_ptr<Conversation> conversation = _sortConversations[size_t(indexPath.row)];
    conversation->resetUnReadNum();
    ViewControllerManager *screens = ViewControllerManager::defaultManager();
    if (conversation->chat_t != 0)
        screens->showGroupChatViewWithChatId(conversation->toId, navigationController());
    else
        screens->showSingleChatViewWithUserId(
            conversation->toId, conversation->toRole, navigationController());
}

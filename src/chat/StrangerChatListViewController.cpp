/*
 * Shows a list of conversations, supplied through a setter, as table rows that can be opened or
 * deleted. Loading the view sets up the table and subscribes to conversation changes; the first
 * appearance and each change notice then queue a reload. The table reads its rows straight from
 * the stored vector, so vector and table have to change together. The list is not fetched here.
 */
#include "chat/StrangerChatListViewController.h"

#include "chat/MessageListTableViewCell.h"
#include "chat/MessageListViewController.h"
#include "framework/NoRecordView.h"
#include "im/core/Conversation.h"
#include "im/service/ZQIMManager.h"
#include "shell/ViewControllerManager.h"
#include "sys/Dispatch.h"

StrangerChatListViewController::StrangerChatListViewController(QObject *parent)
    : BaseViewController(parent)
{ }

StrangerChatListViewController::~StrangerChatListViewController() = default;

void StrangerChatListViewController::setStrangerConversation(
    std::vector<std::shared_ptr<Conversation>> conversations)
{
    // Only stores the list; if the table is already on screen, reloadData has to follow for the
    // new rows to show.
    _strangerConversation = std::move(conversations);
}

void StrangerChatListViewController::viewDidLoad()
{
    BaseViewController::viewDidLoad();
    setTitle(kTitle);
    _tableView = new ui::TableView(view()->bounds(), ui::TableView::Style::Plain, view());
    _tableView->setObjectName(QStringLiteral("strangerTable"));
    _tableView->setBackgroundColor(ui::Color::clear());
    _tableView->setSeparatorStyle(ui::TableView::SeparatorStyle::None);
    _tableView->setAutoresizingMask(ui::View::kFlexibleWidth | ui::View::kFlexibleHeight);
    _tableView->setDataSource(this);
    _tableView->setDelegate(this);
    // cellForRowAtIndexPath casts the cells it dequeues to this class without a check, so the
    // class and the identifier have to stay paired.
    _tableView->registerClass<MessageListTableViewCell>(MessageListTableViewCell::kReuseIdentifier);
    MessageListViewController::imManager()->addConversationChangedDelegate(this);
}

void StrangerChatListViewController::viewDidAppearFirstHandle()
{
    BaseViewController::viewDidAppearFirstHandle();
    reloadData();
}

void StrangerChatListViewController::didConversationDidChanged()
{
    // Redraws from the vector already held. The number of rows changes only through the setter or
    // a deletion in commitEditingStyle.
    reloadData();
}

void StrangerChatListViewController::reloadData()
{
    // Nothing is read off the main thread: the list is the opener's; the reload only waits a
    // turn, so a burst of changes is drawn after the changes.
    sys::dispatchMain(this, [this] { applyReload(); });
}

void StrangerChatListViewController::applyReload()
{
    // Null before viewDidLoad has run and once the table is destroyed, as a queued reload can
    // arrive at either time.
    if (!_tableView)
        return;
    _tableView->reloadData();
    // Cleared before the list is looked at, so a list that has gained rows loses its empty text.
    NoRecordView::hideRecordViewForView(view());
    if (_strangerConversation.empty()) {
        NoRecordView::showRecordViewAddedTo(view(), kEmptyText);
        _tableView->setScrollEnabled(false);
    } else {
        _tableView->setScrollEnabled(true);
    }
}

int StrangerChatListViewController::numberOfRowsInSection(ui::TableView *, int)
{
    return int(_strangerConversation.size());
}

ui::TableViewCell *StrangerChatListViewController::cellForRowAtIndexPath(
    ui::TableView *tableView, const ui::IndexPath &indexPath)
{
    auto *cell = static_cast<MessageListTableViewCell *>(
        tableView->dequeueReusableCell(MessageListTableViewCell::kReuseIdentifier, indexPath));
    // A row outside the vector still returns a cell, but no conversation is set on it.
    if (indexPath.row >= 0 && size_t(indexPath.row) < _strangerConversation.size())
        cell->setConversation(_strangerConversation[size_t(indexPath.row)]);
    return cell;
}

double StrangerChatListViewController::heightForRowAtIndexPath(
    ui::TableView *, const ui::IndexPath &)
{
    return MessageListTableViewCell::kRowHeight;
}

bool StrangerChatListViewController::canEditRowAtIndexPath(
    ui::TableView *, const ui::IndexPath &indexPath)
{
    // With three conversations, rows 0 to 2 can be edited, while -1 and 3 cannot.
    // commitEditingStyle relies on this check before it indexes the vector.
    return indexPath.row >= 0 && size_t(indexPath.row) < _strangerConversation.size();
}

void StrangerChatListViewController::commitEditingStyle(
    ui::TableView *tableView, ui::TableViewCell::EditingStyle style, const ui::IndexPath &indexPath)
{
    if (style != ui::TableViewCell::EditingStyle::Delete
        || !canEditRowAtIndexPath(tableView, indexPath))
        return;
    // A copy of the pointer keeps the conversation alive after its entry is erased from the
    // vector.
    const std::shared_ptr<Conversation> conversation = _strangerConversation[size_t(indexPath.row)];
    // When the deletion is refused, vector and table both stay as they were. A change notice
    // raised by it merely queues a reload, so the row index still fits the vector below.
    if (!MessageListViewController::deleteConversationResettingUnread(
            MessageListViewController::imManager(), conversation))
        return;
    // The vector shrinks before the table is told, since the table takes its row count from it:
    // deleting row 1 of 3 leaves a count of 2 to match the two remaining rows.
    _strangerConversation.erase(_strangerConversation.begin() + indexPath.row);
    tableView->deleteRowsAtIndexPaths({indexPath}, ui::TableView::RowAnimation::None);
}

void StrangerChatListViewController::didSelectRowAtIndexPath(
    ui::TableView *tableView, const ui::IndexPath &indexPath)
{
    // Done before the range check, so the highlight clears even when no chat opens.
    tableView->deselectRowAtIndexPath(indexPath, true);
    if (indexPath.row < 0 || size_t(indexPath.row) >= _strangerConversation.size())
        return;
    const std::shared_ptr<Conversation> &conversation
        = _strangerConversation[size_t(indexPath.row)];
    ViewControllerManager::defaultManager()->showSingleChatViewWithUserId(
        conversation->toId, conversation->toRole, navigationController());
}

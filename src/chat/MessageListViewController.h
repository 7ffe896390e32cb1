// The root of the customer-management tab (客户管理): the signed-in account's IM conversations
// (消息) and, behind the title switch, the lead list (生源) as a child screen. Rows open chats
// through the shell's openers and can be swiped away, except the system secretary's and the
// customer service's. The conversations are read on a background queue as copies, one read at
// a time: all of them when the screen appears, only the ones a change event names otherwise
// (by row id, each moved to where its newest message puts it). What the rows show of the IM
// store (peer, last message) is read with them, for the rows in view and a screen around; only
// the drafts, and rows beyond, are read on the main thread, through the facade, which never
// waits for the storage's queues.
#pragma once

#include "chat/MessageSourceSelectView.h"
#include "chat/core/ConversationContactInfo.h"
#include "framework/BaseViewController.h"
#include "im/service/IMServiceDelegates.h"
#include "ui/IndexPath.h"
#include "ui/TableView.h"

#include <QPointer>

#include <memory>
#include <optional>
#include <set>
#include <unordered_map>
#include <vector>

class Conversation;
class StudentSourceListInterface;
class ZQIMManager;

class MessageListViewController final : public BaseViewController,
                                        public IMConversationChangedDelegate,
                                        public ui::TableViewDataSource,
                                        public ui::TableViewDelegate {
    Q_OBJECT
    // The shell switches the tab to the leads half through this property.
    Q_PROPERTY(quint64 type READ type WRITE setType)
public:
    static inline const QString kEmptyText = QStringLiteral("无会话");
    static inline const QString kContactButtonImage = QStringLiteral("ic_nav_im_group_about");
    static inline const QString kContactListScreen = QStringLiteral("ContactListViewController");
    static constexpr quint64 kTypeMessages = 1;
    static constexpr quint64 kTypeSources = 2;
    static constexpr qint64 kLeadPageSize = 10;

    explicit MessageListViewController(QObject *parent = nullptr);
    ~MessageListViewController() override;

    // The facade the IM screens of this list read: ZQIMManager::shareInstance() unless a test
    // or a benchmark sets its own (nullptr returns to the shared one). Set it before making a
    // screen: the screen registers for changes when it is made.
    static void setIMManager(ZQIMManager *manager);
    static ZQIMManager *imManager();

    quint64 type() const { return _type; }
    void setType(quint64 type);

    ui::TableView *tableView() const { return _tableView; }
    const std::vector<std::shared_ptr<Conversation>> &sortConversations() const
    {
        return _sortConversations;
    }
    const ui::IndexPath &selectIndexPath() const { return _selectIndexPath; }
    MessageSourceSelectView *selectView();
    // The lead list, made by its registered name on first use.
    ui::ViewController *sourceListVC();
    // The lead list's own interface; null when no lead list is installed.
    StudentSourceListInterface *sourceList();
    // Whether the lead list's view is shown over the conversations.
    bool isSourceListShown();
    // Reads applied (whole list or changed rows), for tests of the background read.
    quint64 appliedFetch() const { return _appliedFetch; }
    // A read is running or asked for: a read asked for while another runs starts after it.
    bool readsPending() const { return _reading || _wantAll || !_wantRows.empty(); }

    // Reads every conversation again (after any read still running).
    void reloadConversation();
    // Reads the named conversations again; the whole list while none has been read yet.
    void reloadConversations(const std::vector<qint64> &rowIds);
    void requestStudentSource();
    void updateSourceNoticeINfo(const sys::Value &data);
    void reloadSourceOfStudent();
    void messageButtonAction(QObject *sender);
    void sourceButtonAction(QObject *sender);

    void didConversationDidChanged() override;
    // Rows the event names are read again; an event that names none changed no conversation,
    // so only what the rows on show display is read again.
    void didConversationsChanged(const std::vector<qint64> &rowIds) override;

    int numberOfRowsInSection(ui::TableView *tableView, int section) override;
    ui::TableViewCell *cellForRowAtIndexPath(
        ui::TableView *tableView, const ui::IndexPath &indexPath) override;
    bool canEditRowAtIndexPath(ui::TableView *tableView, const ui::IndexPath &indexPath) override;
    void commitEditingStyle(ui::TableView *tableView, ui::TableViewCell::EditingStyle style,
        const ui::IndexPath &indexPath) override;
    double heightForRowAtIndexPath(
        ui::TableView *tableView, const ui::IndexPath &indexPath) override;
    void didSelectRowAtIndexPath(ui::TableView *tableView, const ui::IndexPath &indexPath) override;

    // Deletes the conversation through the facade and resets its unread count (also when the
    // facade refuses); answers whether it was deleted.
    static bool deleteConversationResettingUnread(
        ZQIMManager *im, const std::shared_ptr<Conversation> &conversation);

    // What the background read gave rows to show, by conversation, without drafts.
    using RowsRead = std::unordered_map<const Conversation *, ConversationContactInfo::RowSummary>;

    // The conversations as the background read gives them, for fetch number `fetch`, with what
    // the read gave rows to show: applied unless a later fetch has been applied already
    // (answers whether it was).
    bool applyConversations(quint64 fetch,
        std::optional<std::vector<std::shared_ptr<Conversation>>> conversations,
        RowsRead summaries = {});
    // The same for a read of the rows `rowIds`: `found` holds those still shown, `summaries`
    // what was read for them.
    void applyChangedConversations(quint64 fetch, const std::vector<qint64> &rowIds,
        std::vector<std::shared_ptr<Conversation>> found, RowsRead summaries = {});

protected:
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewDidAppear(bool animated) override;

private:
    void initDefaultVC();
    void showSourceList();
    void hideSourceList();
    void updateEmptyState();
    // Starts the next read when none is running and one is wanted.
    void startRead();
    void readDone();
    void showConversations();
    // Reads what the rows coming on show display, this one and the others in view without a
    // cell yet, in one go; each is used once, by the cell made for it next. For rows the
    // background read did not cover (scrolled to since, or changed peers).
    void readRowsComingOnShow(ui::TableView *tableView, const ui::IndexPath &indexPath);
    // Indexes [first, end) of the rows a read of the whole list reads ahead for.
    std::pair<size_t, size_t> rowsToReadAhead() const;
    ui::Rect sourceListFrame() const;

    quint64 _type = kTypeMessages;
    QPointer<ui::TableView> _tableView;
    std::vector<std::shared_ptr<Conversation>> _sortConversations;
    ui::IndexPath _selectIndexPath;
    QPointer<MessageSourceSelectView> _selectView;
    QPointer<ui::ViewController> _sourceListVC;
    std::unordered_map<const Conversation *, ConversationContactInfo::RowSummary> _rowsOnShow;
    // Kept while their conversations are in the list (the objects read with them).
    RowsRead _rowsRead;
    quint64 _fetchCount = 0;
    quint64 _appliedFetch = 0;
    // Reads wanted and not started: the whole list, or the rows named since the last one.
    bool _wantAll = false;
    std::set<qint64> _wantRows;
    bool _reading = false;
    bool _listRead = false;
};

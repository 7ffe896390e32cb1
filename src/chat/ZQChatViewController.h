// The message list of one chat: history pages, live and own messages with time rows between
// them, delivery states, taps raised by the bubble rows, the group notice toast, all over the
// chat's input bar. Containers embed it (through MyChatViewController) as a child screen.
#pragma once

#include "chat/UIResponderZQIMChatRouter.h"
#include "chat/ZQChatInputProtocol.h"
#include "chat/ZQChatLoadMoreHeadView.h"
#include "chat/core/ZQChatInfo.h"
#include "chat/core/ZQSendMessageHelper.h"
#include "im/core/IMMessage.h"
#include "im/service/IMServiceDelegates.h"
#include "kit/ZQPictueBrowser.h"
#include "ui/TableView.h"
#include "ui/ViewController.h"

#include <QPointer>
#include <QVariant>
#include <functional>

#include <memory>
#include <vector>

class Conversation;
class ZQChatInputBarViewController;
class ZQIMManager;

namespace ui {
class Label;
}

// One row of the list: a message, or the text of the time row that stamps the next message.
struct ZQChatRow {
    IMMessagePtr message;
    QString time;
    [[nodiscard]] bool isTime() const { return message == nullptr; }
};

class ZQChatViewController : public ui::ViewController,
                             public IMReceiveNewMessageDelegate,
                             public IMLoadMessageDelegate,
                             public IMDeliveredMessageDelegate,
                             public IMGroupProfileChangedDelegate,
                             public IMUserInfoChangedDelegate,
                             public IMNewGRoupNoticeDelegate,
                             public ZQChatInputProtocol,
                             public ZQSendMessageProtocol,
                             public ZQPictureBrowserDelegate,
                             public ZQChatLoadMoreHeadViewDelegate,
                             public ui::TableViewDataSource,
                             public ui::TableViewDelegate,
                             public ZQIMChatRouterResponder {
    Q_OBJECT
public:
    static inline const QString kEmptyText = QStringLiteral("暂无聊天消息");
    static inline const QString kNoNoticeText = QStringLiteral("暂无公告");
    static inline const QString kGroupNoticeKeyFormat
        = QStringLiteral("UserId_%lld_userRole_%ld_NewGroupNotice_%lld");
    // A new time row after this many seconds from the last stamped message.
    static constexpr qint64 kTimeRowSeconds = 300;
    // Live messages scroll into view only this many table heights from the bottom.
    static constexpr double kFollowScreens = 1.6;
    static constexpr double kScrollDelay = 0.1;
    static constexpr double kNoticeSeconds = 10;
    static constexpr qint64 kMsgTypeCard = 5;
    static constexpr qint64 kCodeSilentFailure1 = 510007;
    static constexpr qint64 kCodeSilentFailure2 = 510008;

    // initWithChatInfo:
    explicit ZQChatViewController(const ZQChatInfoPtr &chatInfo, QObject *parent = nullptr);
    ~ZQChatViewController() override;

    // The facade every chat screen talks to: ZQIMManager::shareInstance() unless a test sets
    // its own (nullptr returns to the shared one).
    static void setIMManager(ZQIMManager *manager);
    static ZQIMManager *imManager();

    const ZQChatInfoPtr &chatInfo() const { return _chatInfo; }
    ui::TableView *tableView();
    const std::vector<ZQChatRow> &messageList() const { return _messageList; }
    // The owner's conversation with the peer, looked up again while none is found.
    std::shared_ptr<Conversation> conversation();
    // Only while the screen may send (created on first use).
    ZQChatInputBarViewController *inputController();
    ZQChatLoadMoreHeadView *chatHeadView();
    ui::Label *nonRecordLable();
    const std::vector<ZQPicturePtr> &photos() const { return _photos; }
    bool isFirstAppear() const { return _isFirstAppear; }
    bool hasPreparedMessages() const { return _hasPreparedMessages; }
    bool isCanDeliveryMessage() const { return _isCanDeliveryMessage; }
    // Set before the view loads: a screen without an input bar.
    void setIsCanDeliveryMessage(bool on) { _isCanDeliveryMessage = on; }
    bool isLoadMore() const { return _isLoadMore; }
    bool ifForeground() const { return _ifForeground; }

    // --- IM callbacks ---
    void didPreLoadMessages(const std::vector<IMMessagePtr> &messages,
        const std::shared_ptr<Conversation> &conversation) override;
    void didLoadMessages(const std::vector<IMMessagePtr> &messages,
        const std::shared_ptr<Conversation> &conversation, bool hasMore) override;
    void didReceiveNewMessages(const std::vector<IMMessagePtr> &messages) override;
    void willDeliveryMessage(const IMMessagePtr &message) override;
    void didDeliveredMessage(
        const IMMessagePtr &message, qint64 errorCode, const QString &error) override;
    void didUserInfoChanged(const std::shared_ptr<User> &user) override;
    void didGroupProfileChanged(const std::shared_ptr<Group> &group) override;
    void didNewGroupNotice() override;
    // The sending helper's own new message.
    void willSendMessage(const IMMessagePtr &message) override;
    // The input bar's new height.
    void didChangeFrameToHeight(double height) override;
    void zqChatLoadMoreHeadViewDidTriggerRefresh(ZQChatLoadMoreHeadView *view) override;

    // --- Operations for cells, subclasses and containers ---
    void zqim_routerEventWithName(const QString &eventName, const QVariantMap &userInfo) override;
    // Rows added, time rows included. Messages in ascending time; forward puts them above.
    int addNewMessages(const std::vector<IMMessagePtr> &messages, bool isForward);
    // The first page (pre-load or full load) into the rows; `replace` drops what a pre-load
    // showed.
    void applyFirstPage(const std::vector<IMMessagePtr> &messages, bool replace);
    // The first page applied and shown at its end.
    void showFirstPage(const std::vector<IMMessagePtr> &messages, bool replace);
    // The time row's text of a moment (seconds since 1970), against today on the clock.
    static QString customformattedTime(double date);
    // Whether a message at `time` needs a time row after the stamped message at `anchor`.
    static bool needsTimeRow(qint64 anchor, qint64 time);
    void loadMoreMessages();
    void scrollViewToBottom(bool animated, bool needDelay);
    bool analyzeScrollViewShouldToBottom();
    void reloadWithMessageForDeviveredChange(const IMMessagePtr &message);
    void checkOutRecords(bool flag);
    void keyBoardHidden();
    // Whether a touched view belongs to the input bar or the panel it shows.
    [[nodiscard]] bool isInInputArea(const ui::View *view) const;
    void showGroupNewNotice();
    void showGroupNotice();
    void showBigImageWithMessage(const IMMessagePtr &message);
    void audioCellTapWithMessage(const IMMessagePtr &message);
    void cardCellTapWithMessage(const IMMessagePtr &message);
    void linkCellTapWithMessage(const QString &link);
    void phoneTapWithPhoneNum(const QString &number);
    // Images (ui::Image) or addresses (QUrl); anything else is left out.
    void showBrowserWithImages(const QVariantList &images);
    void updateSubViewFrame();

    // How a notice is shown on the screen's view for some seconds (the group notice toast once
    // the chat containers install it).
    using NoticePresenter
        = std::function<void(const QString &text, ui::View *view, double seconds)>;
    static void setNoticePresenter(NoticePresenter presenter);

    // --- Table ---
    int numberOfRowsInSection(ui::TableView *table, int section) override;
    ui::TableViewCell *cellForRowAtIndexPath(
        ui::TableView *table, const ui::IndexPath &ip) override;
    double heightForRowAtIndexPath(ui::TableView *table, const ui::IndexPath &ip) override;
    void didSelectRowAtIndexPath(ui::TableView *table, const ui::IndexPath &ip) override;
    void scrollViewDidScroll(ui::ScrollView *scrollView) override;
    void scrollViewWillBeginDragging(ui::ScrollView *scrollView) override;
    void scrollViewDidEndDecelerating(ui::ScrollView *scrollView) override;

    // --- Photo browser data ---
    quint64 numberOfPhotosInPhotoBrowser(ZQPictueBrowser *browser) override;
    ZQPicturePtr photoBrowserPhotoAtIndex(ZQPictueBrowser *browser, quint64 index) override;

protected:
    void loadView() override;
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewDidAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;
    // Called once, on the first will-appear; for subclasses.
    virtual void viewWillAppearFirstHandle() { }

private:
    class RootView;
    friend class RootView;
    void presentNotice(const QString &text);
    bool isGroupChat() const;
    void startChat();
    void requestPage(const QString &minMsgId);
    bool isOwnConversation(const std::shared_ptr<Conversation> &conversation);
    int rowOfMessage(const IMMessagePtr &message) const;
    bool isShown(const IMMessage &message) const { return shownRowOf(message) != nullptr; }
    // The row's own copy of `message`, when it is shown.
    IMMessagePtr shownRowOf(const IMMessage &message) const;
    void resend(const IMMessagePtr &message);
    void showNotice(bool onlyAutoShow);
    bool openWebPage(const QString &address);
    void setTitleFromPeer();

    ZQChatInfoPtr _chatInfo;
    QPointer<ui::TableView> _tableView;
    std::vector<ZQChatRow> _messageList;
    std::shared_ptr<Conversation> _conversation;
    QPointer<ZQChatInputBarViewController> _inputController;
    QPointer<ZQChatLoadMoreHeadView> _chatHeadView;
    QPointer<ui::Label> _nonRecordLable;
    std::vector<ZQPicturePtr> _photos;
    bool _isFirstAppear = true;
    bool _hasPreparedMessages = false;
    bool _isCanDeliveryMessage = true;
    bool _isLoadMore = false;
    bool _ifForeground = false;
    // Set while the screen is being destroyed: late callbacks find nothing to redraw.
    bool _closing = false;
    ui::Size _laidOutSize;
};

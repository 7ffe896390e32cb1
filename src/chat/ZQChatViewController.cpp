#include "chat/ZQChatViewController.h"

#include "chat/ZQChatAudioPlayerHelper.h"
#include "chat/ZQChatBaseCell.h"
#include "chat/ZQChatCellFactory.h"
#include "chat/ZQChatInputBarViewController.h"
#include "chat/ZQChatTimeCell.h"
#include "chat/core/IMMessageChatDisplay.h"
#include "common/NSDateFormatterCategory.h"
#include "framework/CallAction.h"
#include "framework/ProgressHUDIM.h"
#include "im/core/Conversation.h"
#include "im/core/Group.h"
#include "im/core/IMEnvironment.h"
#include "im/core/NSDictionaryJson.h"
#include "im/core/NSStringJson.h"
#include "im/core/User.h"
#include "im/service/IMInnerCMDMessageProcessor.h"
#include "im/service/ZQIMManager.h"
#include "shell/WebPageViewController.h"
#include "sys/Clock.h"
#include "sys/DateTime.h"
#include "sys/Dispatch.h"
#include "sys/Logger.h"
#include "sys/NotificationCenter.h"
#include "sys/UserDefaults.h"
#include "ui/Application.h"
#include "ui/Color.h"
#include "ui/Font.h"
#include "ui/Label.h"
#include "ui/NavigationController.h"

#include <QUrl>

#include <algorithm>

#include <cmath>

namespace {

QPointer<ZQIMManager> zqChatViewControllerManager;
bool zqChatViewControllerManagerSet = false;

}  // namespace

// The screen's root view: hands size changes and touches to the screen.
class ZQChatViewController::RootView final : public ui::View {
public:
    explicit RootView(ZQChatViewController *owner) : _owner(owner) { }
    void layoutSubviews() override
    {
        ui::View::layoutSubviews();
        if (_owner && bounds().size() != _owner->_laidOutSize)
            _owner->updateSubViewFrame();
    }
    void touchesBegan(const ui::Touch &touch) override
    {
        ui::View::touchesBegan(touch);
        if (_owner && !_owner->isInInputArea(touch.view))
            _owner->keyBoardHidden();
    }

private:
    QPointer<ZQChatViewController> _owner;
};

ZQChatViewController::ZQChatViewController(const ZQChatInfoPtr &chatInfo, QObject *parent)
    : ui::ViewController(parent), _chatInfo(chatInfo)
{
    ZQSendMessageHelper::sharedInstance()->addDelegate(this);
}

ZQChatViewController::~ZQChatViewController()
{
    _closing = true;
    sys::NotificationCenter::defaultCenter().removeObserver(this);
    if (ZQIMManager *im = imManager())
        im->stopChat();
    ZQChatAudioPlayerHelper::sharedInstance()->stopPlayer();
    // Parts made on first use belong to the screen while no view holds them (rows added before
    // the view loaded, the empty label once taken away); the ones in a view go with it.
    for (ui::View *part : {static_cast<ui::View *>(_chatHeadView.data()),
             static_cast<ui::View *>(_nonRecordLable.data()),
             static_cast<ui::View *>(_tableView.data())}) {
        if (part && !part->superview())
            delete part;
    }
}

void ZQChatViewController::setIMManager(ZQIMManager *manager)
{
    zqChatViewControllerManager = manager;
    zqChatViewControllerManagerSet = manager != nullptr;
}

ZQIMManager *ZQChatViewController::imManager()
{
    // A test's own facade that is gone leaves the screens without one rather than falling
    // back to the process-wide facade.
    if (zqChatViewControllerManagerSet)
        return zqChatViewControllerManager.data();
    return ZQIMManager::shareInstance();
}

bool ZQChatViewController::isGroupChat() const
{
    return _chatInfo && _chatInfo->getContactType() == 1001;
}

// --- Pieces made on first use ---

ui::TableView *ZQChatViewController::tableView()
{
    if (!_tableView) {
        _tableView = new ui::TableView(ui::Rect(), ui::TableView::Style::Plain);
        _tableView->setBackgroundColor(ui::Color::clear());
        _tableView->setSeparatorStyle(ui::TableView::SeparatorStyle::None);
        _tableView->setDataSource(this);
        _tableView->setDelegate(this);
    }
    return _tableView;
}

ZQChatInputBarViewController *ZQChatViewController::inputController()
{
    if (!_inputController && _isCanDeliveryMessage) {
        _inputController = new ZQChatInputBarViewController(_chatInfo);
        _inputController->setDelegate(this, this);
    }
    return _inputController;
}

ZQChatLoadMoreHeadView *ZQChatViewController::chatHeadView()
{
    if (!_chatHeadView) {
        _chatHeadView = new ZQChatLoadMoreHeadView(
            ui::Rect(0, 0, tableView()->frame().width(), ZQChatLoadMoreHeadView::kHeight));
        _chatHeadView->setDelegate(this);
    }
    return _chatHeadView;
}

ui::Label *ZQChatViewController::nonRecordLable()
{
    if (!_nonRecordLable) {
        const double width = isViewLoaded() ? view()->frame().width() : 0;
        _nonRecordLable = new ui::Label(ui::Rect(0, 30, width, 30));
        _nonRecordLable->setBackgroundColor(ui::Color::clear());
        _nonRecordLable->setTextAlignment(ui::TextAlignment::Center);
        _nonRecordLable->setTextColor(ui::Color::hex(QStringLiteral("#6d6d6e")));
        _nonRecordLable->setFont(ui::Font::system(16));
        _nonRecordLable->setText(kEmptyText);
    }
    return _nonRecordLable;
}

std::shared_ptr<Conversation> ZQChatViewController::conversation()
{
    if (_conversation)
        return _conversation;
    ZQIMManager *im = imManager();
    if (!im || !_chatInfo)
        return nullptr;
    if (isGroupChat())
        _conversation = im->getConversationGroupId(_chatInfo->getToId());
    else
        _conversation = im->getConversationUserId(_chatInfo->getToId(), _chatInfo->getToRole());
    if (_conversation)
        setTitleFromPeer();
    return _conversation;
}

void ZQChatViewController::setTitleFromPeer()
{
    if (isGroupChat()) {
        const std::shared_ptr<Group> group
            = _conversation ? _conversation->chatToGroup() : _chatInfo->chatToGroup();
        if (group)
            setTitle(group->groupName);
        return;
    }
    const std::shared_ptr<User> user
        = _conversation ? _conversation->chatToUser() : _chatInfo->chatToUser();
    if (user)
        setTitle(user->remarkName.isEmpty() ? user->name : user->remarkName);
}

// --- Opening and life cycle ---

void ZQChatViewController::loadView()
{
    setView(new RootView(this));
}

void ZQChatViewController::viewDidLoad()
{
    ui::ViewController::viewDidLoad();
    view()->setBackgroundColor(ui::Color::hex(QStringLiteral("#f2f4f5")));
    auto &center = sys::NotificationCenter::defaultCenter();
    center.addObserver(this, QString::fromLatin1(ui::Application::kDidEnterBackgroundNotification),
        nullptr, [this](const sys::Notification &) {
            if (ZQIMManager *im = imManager())
                im->stopChat();
        });
    center.addObserver(this, QString::fromLatin1(ui::Application::kDidBecomeActiveNotification),
        nullptr, [this](const sys::Notification &) { startChat(); });
    setAutomaticallyAdjustsScrollViewInsets(false);
    setEdgesForExtendedLayout(kEdgeNone);

    if (ZQIMManager *im = imManager()) {
        im->addReceiveNewMessageDelegate(static_cast<IMReceiveNewMessageDelegate *>(this));
        im->addDeliveryMessageDelegate(this);
        if (isGroupChat()) {
            im->addGroupProfileChangedDelegate(this);
            im->addNewGroupNoticeDelegate(this);
        }
        im->addUserInfoChangedDelegate(this);
    }
    requestPage(QString());

    view()->addSubview(tableView());
    if (ZQChatInputBarViewController *bar = inputController()) {
        addChildViewController(bar);
        view()->addSubview(bar->view());
        bar->didMoveToParentViewController(this);
    }
    updateSubViewFrame();
    tableView()->addSubview(chatHeadView());
    // A chat the owner has never had answers no page when the server holds nothing either:
    // it is empty until a first row comes, which takes the label away.
    if (!conversation())
        checkOutRecords(true);
}

void ZQChatViewController::viewWillAppear(bool animated)
{
    ui::ViewController::viewWillAppear(animated);
    startChat();
    if (const std::shared_ptr<Conversation> found = conversation())
        found->resetUnReadNum();
    if (_isFirstAppear) {
        _isFirstAppear = false;
        viewWillAppearFirstHandle();
    }
    if (ZQIMManager *im = imManager())
        im->addLoadMoreMessagesDelegate(this);
}

void ZQChatViewController::viewDidAppear(bool animated)
{
    ui::ViewController::viewDidAppear(animated);
    _ifForeground = true;
    showGroupNewNotice();
}

void ZQChatViewController::viewWillDisappear(bool animated)
{
    ui::ViewController::viewWillDisappear(animated);
    if (ZQIMManager *im = imManager())
        im->stopChat();
    ZQChatAudioPlayerHelper::sharedInstance()->stopPlayer();
    _ifForeground = false;
}

void ZQChatViewController::startChat()
{
    ZQIMManager *im = imManager();
    if (!im || !_chatInfo)
        return;
    if (isGroupChat())
        im->startChatToGroup(_chatInfo->getToId());
    else
        im->startChatToUserId(_chatInfo->getToId(), _chatInfo->getToRole());
}

void ZQChatViewController::requestPage(const QString &minMsgId)
{
    ZQIMManager *im = imManager();
    if (!im || !_chatInfo)
        return;
    if (isGroupChat())
        im->loadMessageFromMinMsgIdWithGroup(minMsgId, _chatInfo->chatToGroup());
    else
        im->loadMessageFromMinMsgIdWithUser(minMsgId, _chatInfo->chatToUser());
}

// --- Layout ---

void ZQChatViewController::updateSubViewFrame()
{
    if (!isViewLoaded())
        return;
    const ui::Rect bounds = view()->bounds();
    _laidOutSize = bounds.size();
    double barHeight = 0;
    if (_inputController && _inputController->isViewLoaded()) {
        ui::View *bar = _inputController->view();
        ui::Rect frame = bar->frame();
        frame.moveTop(bounds.height() - frame.height());
        bar->setFrame(frame);
        barHeight = frame.height();
    }
    tableView()->setFrame(ui::Rect(0, 0, bounds.width(), bounds.height() - barHeight));
    if (_chatHeadView) {
        ui::Rect head = _chatHeadView->frame();
        head.setWidth(bounds.width());
        _chatHeadView->setFrame(head);
    }
    if (_nonRecordLable) {
        ui::Rect label = _nonRecordLable->frame();
        label.setWidth(bounds.width());
        _nonRecordLable->setFrame(label);
    }
}

void ZQChatViewController::didChangeFrameToHeight(double height)
{
    const double defaultHeight = ZQChatInputBarViewController::defaultHeight();
    const double bottom = std::ceil(height - defaultHeight);
    ui::TableView *table = tableView();
    // Only the bottom is the bar's: the top holds the load-more head's and the notice toast's
    // room, which the keyboard coming or going must not take away.
    ui::EdgeInsets inset = table->contentInset();
    inset.bottom = bottom;
    table->setContentInset(inset);
    ui::EdgeInsets indicator = table->scrollIndicatorInsets();
    indicator.bottom = bottom;
    table->setScrollIndicatorInsets(indicator);
    if (height > defaultHeight + 10) {
        scrollViewToBottom(false, false);
        return;
    }
    // The bar went back down (the keyboard gone for the photo viewer, the voice mode, a tap on
    // the list): the rows follow it instead of staying where the keyboard had pushed them, over
    // an empty grey area.
    const double lowest = std::max(
        -inset.top, table->contentSize().height() + inset.bottom - table->frame().height());
    if (table->contentOffset().y() > lowest)
        table->setContentOffset(ui::Point(table->contentOffset().x(), lowest), true);
}

bool ZQChatViewController::isInInputArea(const ui::View *view) const
{
    // The panels' grids and lists pass their touches on up to this screen's view: without this
    // the first touch on an action or a reply closed its panel before the tap could select it.
    return view && _inputController && _inputController->isViewLoaded()
        && (view == _inputController->view() || view->isDescendantOf(_inputController->view()));
}

void ZQChatViewController::keyBoardHidden()
{
    if (_inputController)
        _inputController->endEditing(true);
}

// --- History pages ---

bool ZQChatViewController::isOwnConversation(const std::shared_ptr<Conversation> &named)
{
    // Without a stored conversation both sides lack a row key, so a page naming none is ours.
    const std::shared_ptr<Conversation> mine = conversation();
    return (mine ? mine->rowid : 0) == (named ? named->rowid : 0);
}

void ZQChatViewController::didPreLoadMessages(
    const std::vector<IMMessagePtr> &messages, const std::shared_ptr<Conversation> &named)
{
    if (!named || !isOwnConversation(named))
        return;
    showFirstPage(messages, false);
    _hasPreparedMessages = true;
}

void ZQChatViewController::showFirstPage(const std::vector<IMMessagePtr> &messages, bool replace)
{
    // The page opens at its end: the rows there get their cells once, not the top ones first.
    const ui::TableView::CellsHeld held(tableView());
    applyFirstPage(messages, replace);
    scrollViewToBottom(false, false);
}

void ZQChatViewController::applyFirstPage(const std::vector<IMMessagePtr> &messages, bool replace)
{
    // A message shown before its page came (live, or sent meanwhile) keeps its row's own copy:
    // deliveries since the page was read went to that copy, and callers hold it.
    std::vector<IMMessagePtr> unseen;
    std::vector<IMMessagePtr> page;
    for (const IMMessagePtr &message : messages) {
        if (!message)
            continue;
        IMMessagePtr shownCopy = shownRowOf(*message);
        if (!shownCopy)
            unseen.push_back(message);
        page.push_back(shownCopy ? std::move(shownCopy) : message);
    }
    // Live messages can come before the first page that also holds them: a page that holds
    // every shown message replaces the rows, otherwise only what is new is added.
    const auto shown = std::count_if(_messageList.begin(), _messageList.end(),
        [](const ZQChatRow &row) { return !row.isTime(); });
    if (replace || (shown > 0 && qsizetype(page.size() - unseen.size()) >= shown)) {
        _messageList.clear();
        tableView()->reloadData();
        addNewMessages(page, false);
    } else {
        addNewMessages(unseen, false);
    }
}

void ZQChatViewController::didLoadMessages(const std::vector<IMMessagePtr> &messages,
    const std::shared_ptr<Conversation> &named, bool hasMore)
{
    if (messages.empty()) {
        chatHeadView()->setCanLoadMore(hasMore);
        chatHeadView()->zqChatLoadMoreHeadViewScrollViewDataSourceDidFinishedLoading(tableView());
        // A chat without any message says so once its first page has come back empty.
        if (!_isLoadMore && isOwnConversation(named))
            checkOutRecords(true);
        _isLoadMore = false;
        return;
    }
    if (!isOwnConversation(named)) {
        _isLoadMore = false;
        return;
    }
    const bool replacesPreLoad = _hasPreparedMessages;
    _hasPreparedMessages = false;
    if (_isLoadMore) {
        const int added = addNewMessages(messages, true);
        const int count = int(_messageList.size());
        const int row = added < count ? added : count - 1;
        tableView()->layoutIfNeeded();
        tableView()->scrollToRowAtIndexPath(
            ui::IndexPath::forRow(row, 0), ui::TableView::ScrollPosition::Top, false);
    } else {
        showFirstPage(messages, replacesPreLoad);
    }
    chatHeadView()->setCanLoadMore(hasMore);
    chatHeadView()->zqChatLoadMoreHeadViewScrollViewDataSourceDidFinishedLoading(tableView());
    checkOutRecords(true);
    _isLoadMore = false;
}

void ZQChatViewController::loadMoreMessages()
{
    for (const ZQChatRow &row : _messageList) {
        if (row.isTime())
            continue;
        if (row.message->msgId.isEmpty())
            break;
        _isLoadMore = true;
        requestPage(row.message->msgId);
        return;
    }
    // Nothing older can be asked for: the pulled head view must not spin for ever.
    chatHeadView()->setCanLoadMore(false);
    chatHeadView()->zqChatLoadMoreHeadViewScrollViewDataSourceDidFinishedLoading(tableView());
}

void ZQChatViewController::zqChatLoadMoreHeadViewDidTriggerRefresh(ZQChatLoadMoreHeadView *view)
{
    Q_UNUSED(view);
    loadMoreMessages();
}

// --- Live, own and delivered messages ---

void ZQChatViewController::didReceiveNewMessages(const std::vector<IMMessagePtr> &messages)
{
    const std::shared_ptr<Conversation> mine = conversation();
    if (!mine)
        return;
    for (const IMMessagePtr &message : messages) {
        if (!message || message->conversationId != mine->rowid || isShown(*message))
            continue;
        addNewMessages({message}, false);
        if (analyzeScrollViewShouldToBottom())
            scrollViewToBottom(true, true);
    }
}

IMMessagePtr ZQChatViewController::shownRowOf(const IMMessage &message) const
{
    // A page read from the store can already hold what a pull stored just before announcing
    // it; the announcement must not show it a second time.
    for (auto it = _messageList.rbegin(); it != _messageList.rend(); ++it) {
        const IMMessagePtr &row = it->message;
        if (!row)
            continue;
        if ((message.rowid != 0 && row->rowid == message.rowid)
            || (!message.msgId.isEmpty() && row->msgId == message.msgId
                && row->sender == message.sender))
            return row;
        // The owner's own message comes back under the server's id with the sign it was sent
        // with.
        if (row->sender == message.sender && IMMessageChatDisplay::isMySend(message)
            && IMMessageChatDisplay::isMySend(*row) && row->sign() == message.sign())
            return row;
    }
    return nullptr;
}

void ZQChatViewController::willSendMessage(const IMMessagePtr &message)
{
    if (!message || !_chatInfo)
        return;
    const bool ours = (message->chat_t == 1 && message->receiver == _chatInfo->getToId())
        || (message->chat_t == 0 && message->receiver == _chatInfo->getToId()
            && message->receiverRole == _chatInfo->getToRole());
    if (!ours)
        return;
    addNewMessages({message}, false);
    scrollViewToBottom(true, true);
}

int ZQChatViewController::rowOfMessage(const IMMessagePtr &message) const
{
    if (!message)
        return -1;
    // The IM layer reports copies of a sent message; a copy keeps the sign of its original.
    const QString sign = message->sign();
    for (int i = int(_messageList.size()) - 1; i >= 0; --i) {
        const IMMessagePtr &row = _messageList[size_t(i)].message;
        if (!row)
            continue;
        if (row == message || (row->sender == message->sender && row->sign() == sign))
            return i;
    }
    return -1;
}

void ZQChatViewController::reloadWithMessageForDeviveredChange(const IMMessagePtr &message)
{
    const int row = rowOfMessage(message);
    if (row < 0)
        return;
    const IMMessagePtr &shown = _messageList[size_t(row)].message;
    // The row keeps its own object (cells and later callbacks hold it) and takes the state.
    if (shown != message)
        *shown = *message;
    const ui::IndexPath ip = ui::IndexPath::forRow(row, 0);
    if (shown->msg_t == kMsgTypeCard && IMMessageChatDisplay::deliveryStatus(*shown) == 2) {
        tableView()->reloadRowsAtIndexPaths({ip}, ui::TableView::RowAnimation::None);
        return;
    }
    if (auto *cell = dynamic_cast<ZQChatViewCellProtocol *>(tableView()->cellForRowAtIndexPath(ip)))
        cell->setCellInfo(shown, ip);
}

void ZQChatViewController::willDeliveryMessage(const IMMessagePtr &message)
{
    reloadWithMessageForDeviveredChange(message);
}

void ZQChatViewController::didDeliveredMessage(
    const IMMessagePtr &message, qint64 errorCode, const QString &error)
{
    reloadWithMessageForDeviveredChange(message);
    if (!message)
        return;
    const int row = rowOfMessage(message);
    if (analyzeScrollViewShouldToBottom() && message->msg_t == kMsgTypeCard && row >= 0
        && row == int(_messageList.size()) - 1 && errorCode == 0
        && IMMessageChatDisplay::isMySend(*message)) {
        scrollViewToBottom(true, false);
        return;
    }
    if (errorCode != 0 && errorCode != kCodeSilentFailure1 && errorCode != kCodeSilentFailure2)
        ProgressHUD::imShowError(error);
}

void ZQChatViewController::didUserInfoChanged(const std::shared_ptr<User> &user)
{
    if (!_chatInfo || !_chatInfo->replaceUserIfPeer(user))
        return;
    if (!isGroupChat() && user)
        setTitle(user->remarkName.isEmpty() ? user->name : user->remarkName);
    tableView()->reloadData();
}

void ZQChatViewController::didGroupProfileChanged(const std::shared_ptr<Group> &group)
{
    if (!_chatInfo || !_chatInfo->replaceGroupIfPeer(group))
        return;
    setTitle(group->groupName);
    tableView()->reloadData();
}

void ZQChatViewController::didNewGroupNotice()
{
    showGroupNewNotice();
}

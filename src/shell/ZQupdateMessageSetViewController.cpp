/*
 * Runs a five-section settings table whose rows are drawn from fields: two permissions read from
 * the server, a sound flag kept in the user defaults, and an automatic-reply summary read through
 * the IM facade. viewDidLoad fills the texts and the sound flag, builds the table and starts the
 * permission reads, while viewWillAppear starts the summary read. Each successful read stores its
 * value and reloads the table. In the other direction, a flipped switch is sent by its row's tag
 * to an action, which saves the sound flag locally or posts a permission whose field changes only
 * on success.
 */
#include "shell/ZQupdateMessageSetViewController.h"

#include "api/APIInstitutionWrapper.h"
#include "api/APIWrapper.h"
#include "api/NSErrorAPIResponse.h"
#include "framework/CusAlertView.h"
#include "framework/ProgressHUDSimple.h"
#include "framework/UIColorQMConstant.h"
#include "framework/ZQBaseTableViewCell.h"
#include "framework/ZQsetServicPhoneCell.h"
#include "im/core/AutoResponseList.h"
#include "im/core/ZQIMManagerAutoResponseInterface.h"
#include "shell/SettingViewController.h"
#include "shell/ViewControllerManager.h"
#include "shell/ZQsetMessageSwitchTableCell.h"
#include "sys/Logger.h"
#include "sys/UserDefaults.h"
#include "ui/Label.h"
#include "ui/NavigationController.h"
#include "ui/ProgressHud.h"
#include "ui/Switch.h"
#include "ui/Text.h"

#include <algorithm>

namespace {

constexpr double kMessageSetTextInset = 15;
constexpr double kMessageSetTextTop = 5;
// Added to a measured text height to get the height of its section view. As the text starts 5 from
// the top, 5 are left below it.
constexpr double kMessageSetTextGap = 10;

// Measuring and drawing both take their font from here. With two different fonts the reserved
// heights would no longer fit the labels.
ui::Font messageSetSectionFont()
{
    return ui::Font::system(12);
}

}  // namespace

ZQupdateMessageSetViewController::ZQupdateMessageSetViewController(QObject *parent)
    : BaseViewController(parent)
{ }

ZQupdateMessageSetViewController::~ZQupdateMessageSetViewController() = default;

void ZQupdateMessageSetViewController::viewDidLoad()
{
    BaseViewController::viewDidLoad();
    // Entry i belongs to section i of the Section enum, so the order matters. ReplySection has no
    // entry in either list and takes its texts from constants.
    _titleArray = {QStringLiteral("学生咨询"), QStringLiteral("机构老师订单通知"),
        QStringLiteral("我的黑名单"), QStringLiteral("声音与振动")};
    _noticeArray = {QStringLiteral("开启后，学生可通过在线消息直接与老师联系"),
        QStringLiteral("开启后，订单支付成功、取消订单等与订单相关的通知将以在线系统消息的形式"
                       "发送给机构老师。"),
        QStringLiteral("加入黑名单中的联系人，无法相互发送消息"), kSoundOffNotice};
    setTitle(kTitle);
    setBackArrow();
    // Read before the table is built, so that its first rows can already show the stored choice.
    _isplaySound = sys::UserDefaults::standard().boolForKey(ViewControllerManager::kIsPlaySoundKey);
    // Called for its side effect: it creates _tableView, which the callbacks below use directly.
    tableView();

    APIWrapper::getPermitChatSuccess(
        [this](const HTTPRequestPtr &, const sys::Value &data) {
            // The field falls back to off when the answer holds no usable value. The switch itself
            // moves through the reload, when cellForRowAtIndexPath reads the field.
            _isPermit = data["org_permit"].toBool(false);
            _tableView->reloadData();
        },
        [this](const HTTPRequestPtr &, const sys::Error &error) { showError(error); }, this);
    APIInstitutionWrapper::getPermitOrderMessageSuccess(
        [this](const HTTPRequestPtr &, const sys::Value &data) {
            _isSend = data["value"].toBool(false);
            _tableView->reloadData();
        },
        [this](const HTTPRequestPtr &, const sys::Error &error) { showError(error); }, this);
}

// Reading at every appearance brings in a reply that was changed on one of the pushed screens. A
// HUD still showing is taken down first, since requstServer puts up its own.
void ZQupdateMessageSetViewController::viewWillAppear(bool animated)
{
    BaseViewController::viewWillAppear(animated);
    if (ui::ProgressHud *hud = ui::ProgressHud::hudForView(view()))
        hud->hide(false);
    requstServer();
}

// Builds the table on the first call and returns the same one afterwards. The cells are registered
// before the data source is set, so that no row can be asked for under an unknown identifier.
ui::TableView *ZQupdateMessageSetViewController::tableView()
{
    if (_tableView)
        return _tableView;
    _tableView = new ui::TableView(view()->bounds(), ui::TableView::Style::Grouped, view());
    _tableView->setAutoresizingMask(ui::View::kFlexibleWidth | ui::View::kFlexibleHeight);
    _tableView->setSeparatorStyle(ui::TableView::SeparatorStyle::None);
    _tableView->setBackgroundColor(ui::Color::clear());
    // The switch handler is attached in the factory, once for each new cell, so reusing a cell
    // doesn't add a second handler. The tag is looked up at the moment of the flip, which lets a
    // reused cell act for its present section.
    _tableView->registerCell(ZQsetMessageSwitchTableCell::kReuseIdentifier, [this] {
        auto *cell = new ZQsetMessageSwitchTableCell;
        // One cell class serves three sections: the row's section, kept in the tag, decides.
        cell->receiveMsgSwitch()->addTarget(
            this,
            [this, cell](ui::Control *control) {
                auto *toggle = static_cast<ui::Switch *>(control);
                switch (cell->tag()) {
                case PermitSection:
                    receiveMsgSwitchAction(toggle);
                    break;
                case OrderSection:
                    receiveOrderSwitchAction(toggle);
                    break;
                case SoundSection:
                    isPlaySoundSwitchAction(toggle);
                    break;
                default:
                    break;
                }
            },
            ui::Control::kValueChanged);
        return cell;
    });
    _tableView->registerClass<ZQBaseTableViewCell>(kBaseCellIdentifier);
    _tableView->registerClass<ZQsetServicPhoneCell>(ZQsetServicPhoneCell::kReuseIdentifier);
    _tableView->setDataSource(this);
    _tableView->setDelegate(this);
    return _tableView;
}

// An empty dictionary, as before the first answer, gives the "off" text. Once an answer is stored
// its text is returned as it is, even a blank one, which happens when replies are enabled but none
// is selected.
QString ZQupdateMessageSetViewController::autoReplySummary() const
{
    return _autoReplyinfo && !_autoReplyinfo->isEmpty()
        ? _autoReplyinfo->value(kContentKey).toString(QStringLiteral(""))
        : kAutoReplyOff;
}

void ZQupdateMessageSetViewController::requstServer()
{
    ZQIMManagerAutoResponseInterface *im = ZQIMManagerAutoResponseInterface::shareInstance();
    // Without the facade no spinner is shown, and the summary stays as it was.
    if (!im) {
        sys::logWarning("shell", "no IM facade: the automatic-reply summary is not read");
        return;
    }
    ProgressHUDSimple::showLoading(QString(), view());
    // The answer may come after this controller is gone, so both callbacks go through a guarded
    // pointer and check it first.
    QPointer<ZQupdateMessageSetViewController> self(this);
    im->getAllAutoResponseWithSuccess(
        [self](const std::shared_ptr<AutoResponseList> &list) {
            if (!self)
                return;
            // Only the spinner goes: a read's error toast may have taken its place meanwhile.
            ui::ProgressHud *hud = ui::ProgressHud::hudForView(self->view());
            if (hud && hud->mode() == ui::ProgressHud::Mode::Indeterminate)
                hud->hide(false);
            QString summary = QStringLiteral("");
            if (list) {
                // The loop doesn't stop at a match, so the last selected item wins: with A and C
                // selected out of A, B and C, the summary is C's content.
                for (const std::shared_ptr<AutoResponseItem> &item : list->list) {
                    if (item && item->selected)
                        summary = item->content;
                }
            }
            // The setting outranks the selection. A selected item still gives the "off" text when
            // the setting is disabled or absent, or when there is no list.
            if (!list || !list->setting || !list->setting->enable)
                summary = kAutoReplyOff;
            self->_autoReplyinfo = sys::Dictionary::create({{kContentKey, summary}});
            self->_tableView->reloadData();
        },
        [self](const sys::Error &error) {
            if (self)
                self->showError(error);
        },
        this);
}

void ZQupdateMessageSetViewController::showError(const sys::Error &error)
{
    ProgressHUDSimple::showErrorThenHide(NSErrorAPIResponse::reason(error), view(), this);
}

// The switch has already moved when this runs. Turning it on is posted at once; turning it off is
// posted only after the user confirms.
void ZQupdateMessageSetViewController::receiveMsgSwitchAction(ui::Switch *sender)
{
    if (sender->isOn()) {
        postSwitchState(true);
        return;
    }
    QPointer<ZQupdateMessageSetViewController> self(this);
    QPointer<ui::Switch> toggle(sender);
    CusAlertView::showSimpleAlertWithTitle(SettingViewController::kPermitAlertTitle,
        SettingViewController::kPermitAlertMessage, SettingViewController::kCancelTitle,
        {SettingViewController::kConfirmTitle}, [self, toggle](bool cancelled, qint64) {
            if (!self)
                return;
            if (cancelled) {
                // Cancelling puts the switch back to on, as nothing was posted. The switch has a
                // guard of its own because its cell may go while the alert is open.
                if (toggle)
                    toggle->setOn(true, true);
                return;
            }
            self->postSwitchState(false);
        });
}

// _isPermit takes the new value only when the server accepts it. After a failure it keeps the last
// accepted value, and that is what the next reload shows.
void ZQupdateMessageSetViewController::postSwitchState(bool permit)
{
    APIWrapper::setPermitChat(
        permit, [this, permit](const HTTPRequestPtr &, const sys::Value &) { _isPermit = permit; },
        [this](const HTTPRequestPtr &, const sys::Error &error) { showError(error); }, this);
}

// Unlike the chat permission, this one is posted in both directions without a question.
void ZQupdateMessageSetViewController::receiveOrderSwitchAction(ui::Switch *sender)
{
    postOrderSwitchState(sender->isOn());
}

void ZQupdateMessageSetViewController::postOrderSwitchState(bool send)
{
    APIInstitutionWrapper::setPermitOrderMessage(
        send, [this, send](const HTTPRequestPtr &, const sys::Value &) { _isSend = send; },
        [this](const HTTPRequestPtr &, const sys::Error &error) { showError(error); }, this);
}

// This setting is local, so the field and the user defaults change at once. The reload is needed
// for the footer, whose text depends on the flag.
void ZQupdateMessageSetViewController::isPlaySoundSwitchAction(ui::Switch *sender)
{
    _isplaySound = sender->isOn();
    (void)sys::UserDefaults::standard().setBool(
        _isplaySound, ViewControllerManager::kIsPlaySoundKey);
    _tableView->reloadData();
}

double ZQupdateMessageSetViewController::heightForSection(const QString &text)
{
    if (text.trimmed().isEmpty())
        return 0;
    // The same width as the label in sectionTextView, so both wrap alike: a view 375 wide leaves
    // 345 for the text.
    const double width = std::max(0.0, view()->width() - 2 * kMessageSetTextInset);
    return ui::boundingSize(text, messageSetSectionFont(), ui::Size(width, 1e6)).height();
}

// Gives the text to show, which for the sound section follows the current flag. An index beyond
// the list yields an empty string from value().
QString ZQupdateMessageSetViewController::footerText(int section) const
{
    if (section == SoundSection)
        return _isplaySound ? kSoundOnNotice : kSoundOffNotice;
    return _noticeArray.value(section);
}

// The given height is that of the whole section view, while the label inside takes its own
// measured height. An empty text gives a label of no height, so the same method also makes plain
// spacers.
ui::View *ZQupdateMessageSetViewController::sectionTextView(const QString &text, double height)
{
    auto *holder = new ui::View(ui::Rect(0, 0, view()->width(), height));
    holder->setBackgroundColor(ui::Color::clear());
    auto *label = new ui::Label(
        ui::Rect(kMessageSetTextInset, kMessageSetTextTop,
            std::max(0.0, view()->width() - 2 * kMessageSetTextInset), heightForSection(text)),
        holder);
    label->setFont(messageSetSectionFont());
    label->setTextColor(UIColorQMConstant::zq_gray_400());
    label->setNumberOfLines(0);
    label->setText(text);
    return holder;
}

// One section for each value of the Section enum. A new value needs this count raised as well as
// its own rows, heights and texts.
int ZQupdateMessageSetViewController::numberOfSectionsInTableView(ui::TableView *)
{
    return 5;
}

// In the reply section row 0 is the automatic reply and row 1 the quick replies. The height, cell
// and selection methods rely on this order.
int ZQupdateMessageSetViewController::numberOfRowsInSection(ui::TableView *, int section)
{
    return section == ReplySection ? 2 : 1;
}

double ZQupdateMessageSetViewController::heightForRowAtIndexPath(
    ui::TableView *, const ui::IndexPath &indexPath)
{
    return indexPath.section == ReplySection && indexPath.row == 0 ? kAutoReplyRowHeight
                                                                   : kRowHeight;
}

double ZQupdateMessageSetViewController::heightForHeaderInSection(ui::TableView *, int section)
{
    if (section == PermitSection)
        return 10;
    if (section == ReplySection)
        return heightForSection(kAutoReplyHeader) + kMessageSetTextGap;
    // The remaining sections get a thin header, because the footer above already separates them.
    return 1;
}

double ZQupdateMessageSetViewController::heightForFooterInSection(ui::TableView *, int section)
{
    if (section == ReplySection)
        return kMessageSetTextGap;
    // The sound footer keeps one height whichever of its two texts shows.
    const QString text = section == SoundSection ? kSoundOffNotice : _noticeArray.value(section);
    // A text measured at 15 gives a footer of 25, with the text from 5 to 20. A blank text leaves
    // just the gap of 10.
    return heightForSection(text) + kMessageSetTextGap;
}

// The height comes from the same method the table asks, so the view and the space reserved for it
// agree. Only the reply section has a header text.
ui::View *ZQupdateMessageSetViewController::viewForHeaderInSection(ui::TableView *t, int section)
{
    return sectionTextView(section == ReplySection ? kAutoReplyHeader : QString(),
        heightForHeaderInSection(t, section));
}

ui::View *ZQupdateMessageSetViewController::viewForFooterInSection(ui::TableView *t, int section)
{
    return sectionTextView(section == ReplySection ? QString() : footerText(section),
        heightForFooterInSection(t, section));
}

// Picks one of three cell classes by section and row. Reused cells keep what their last row set,
// so each branch sets again whatever can differ between the rows sharing its class.
ui::TableViewCell *ZQupdateMessageSetViewController::cellForRowAtIndexPath(
    ui::TableView *tableView, const ui::IndexPath &indexPath)
{
    const int section = indexPath.section;
    if (section == PermitSection || section == OrderSection || section == SoundSection) {
        // The cast relies on the factory registered under this identifier in tableView().
        // Registering another class there would break it.
        auto *cell = static_cast<ZQsetMessageSwitchTableCell *>(tableView->dequeueReusableCell(
            ZQsetMessageSwitchTableCell::kReuseIdentifier, indexPath));
        // The switch handler chooses its action by this tag, so it has to be set at each reuse.
        cell->setTag(section);
        // The cell's own notice stays blank, as the explanation stands in the section's footer.
        cell->setTitle(_titleArray.value(section), QStringLiteral(""));
        cell->setAccessoryType(ui::TableViewCell::AccessoryType::None);
        cell->setSelectionStyle(ui::TableViewCell::SelectionStyle::None);
        cell->setSwitch(section == PermitSection ? _isPermit
                : section == OrderSection        ? _isSend
                                                 : _isplaySound);
        return cell;
    }
    if (section == ReplySection && indexPath.row == 0) {
        auto *cell = static_cast<ZQsetServicPhoneCell *>(
            tableView->dequeueReusableCell(ZQsetServicPhoneCell::kReuseIdentifier, indexPath));
        cell->setAccessoryType(ui::TableViewCell::AccessoryType::None);
        cell->setSelectionStyle(ui::TableViewCell::SelectionStyle::None);
        cell->titleLabel()->setTextColor(UIColorQMConstant::zq_gray_500());
        cell->setTitle(kAutoReplyTitle, QStringLiteral(""), autoReplySummary());
        return cell;
    }
    auto *cell = static_cast<ZQBaseTableViewCell *>(
        tableView->dequeueReusableCell(kBaseCellIdentifier, indexPath));
    cell->setLeftPadding(10);
    cell->setTitleColor(UIColorQMConstant::zq_gray_500());
    cell->setSelectionStyle(ui::TableViewCell::SelectionStyle::None);
    // The blacklist row and the quick-reply row share this class, so title and line are set in
    // both branches.
    if (section == BlackListSection) {
        cell->setTitle(_titleArray.value(BlackListSection));
        cell->setHaveLine(false);
    } else {
        cell->setTitle(kFastReplyTitle);
        cell->setHaveLine(true);
    }
    return cell;
}

// Creates the screen by its class name. Without a navigation controller nothing is created and the
// tap has no further effect.
void ZQupdateMessageSetViewController::pushScreen(const QString &className)
{
    if (ui::NavigationController *nav = navigationController())
        nav->pushViewController(ViewControllerManager::makeScreen(className), true);
}

// The highlight is cleared for every row, but only the blacklist and the two reply rows open a
// screen. The switch rows react through their switch alone.
void ZQupdateMessageSetViewController::didSelectRowAtIndexPath(
    ui::TableView *tableView, const ui::IndexPath &indexPath)
{
    tableView->deselectRowAtIndexPath(indexPath, true);
    if (indexPath.section == BlackListSection)
        pushScreen(kBlackListScreen);
    else if (indexPath.section == ReplySection)
        pushScreen(indexPath.row == 0 ? kAutoReplyScreen : kFastReplyScreen);
}

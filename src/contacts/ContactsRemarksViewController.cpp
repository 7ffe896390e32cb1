/*
 * Edits the remark name of the chat's peer in a one-row table and saves it through the IM manager.
 * cellForRowAtIndexPath fills the field, remembers it in _cellTextFiled and starts editing; from
 * then on text changes drive the button and the length limit. The button, or the save choice on
 * leaving, runs navigationBarRightBtn, which on success pops the screen and hands the new text to
 * _renameRemarkSuccess. The other methods work on the remembered field, so they have to allow for
 * the time before the row is made.
 */
#include "contacts/ContactsRemarksViewController.h"

#include "contacts/ContactListSearchHelper.h"
#include "contacts/ContactsFormLook.h"

#include "chat/core/ZQChatInfo.h"
#include "framework/ProgressHUDSimple.h"
#include "framework/TextLengthLimit.h"
#include "framework/UIColorQMConstant.h"
#include "im/core/NSErrorZQIM.h"
#include "im/core/User.h"
#include "im/service/ZQIMManager.h"
#include "sys/NotificationCenter.h"

#include "ui/AlertView.h"
#include "ui/Font.h"
#include "ui/NavigationController.h"
#include "ui/Screen.h"

ContactsRemarksTableViewCell::ContactsRemarksTableViewCell(
    Style style, const QString &reuseIdentifier)
    : ui::TableViewCell(style, reuseIdentifier)
{
    setSelectionStyle(SelectionStyle::None);
    _textfield = new ui::TextField(ui::Rect(), contentView());
    _textfield->setTextColor(UIColorQMConstant::zq_gray_600());
    _textfield->setFont(ui::Font::system(16));
    _textfield->setClearButtonMode(ui::TextField::ViewMode::WhileEditing);
}

void ContactsRemarksTableViewCell::layoutSubviews()
{
    ui::TableViewCell::layoutSubviews();
    _textfield->setFrame(ui::Rect(15, 0, ui::Screen::bounds().width() - 30, 44));
}

ContactsRemarksViewController::ContactsRemarksViewController(QObject *parent)
    : BaseViewController(parent)
{
    setHidesBottomBarWhenPushed(true);
}

ContactsRemarksViewController::~ContactsRemarksViewController()
{
    // Covers a controller destroyed while still on screen, when viewWillDisappear has not removed
    // the observer.
    sys::NotificationCenter::defaultCenter().removeObserver(this);
    if (_cellTextFiled)
        _cellTextFiled->setDelegate(nullptr);
    if (_tableView) {
        _tableView->setDataSource(nullptr);
        _tableView->setDelegate(nullptr);
    }
}

void ContactsRemarksViewController::viewDidLoad()
{
    BaseViewController::viewDidLoad();
    setTitle(kTitle);
    setBackArrow();
    _rightButton = ContactsFormLook::setUpRightButton(this, kDoneTitle);
    _rightButton->addTarget(
        this, [this](ui::Control *) { navigationBarRightBtn(); }, ui::Control::kTouchUpInside);
    _tableView = ContactsFormLook::makeTable(this, this, this);
    _tableView->registerClass<ContactsRemarksTableViewCell>(kReuseIdentifier);
}

void ContactsRemarksViewController::viewWillAppear(bool animated)
{
    BaseViewController::viewWillAppear(animated);
    // Paired with the removal in viewWillDisappear, so text changes are handled only while the
    // screen shows. The handler ignores the notification itself and reads the remembered field.
    sys::NotificationCenter::defaultCenter().addObserver(this,
        QString::fromLatin1(ui::TextField::kTextDidChangeNotification), nullptr,
        [this](const sys::Notification &) { textFieldChanged(); });
}

void ContactsRemarksViewController::viewWillDisappear(bool animated)
{
    BaseViewController::viewWillDisappear(animated);
    sys::NotificationCenter::defaultCenter().removeObserver(
        this, QString::fromLatin1(ui::TextField::kTextDidChangeNotification));
}

int ContactsRemarksViewController::numberOfRowsInSection(ui::TableView *, int)
{
    return 1;
}

ui::TableViewCell *ContactsRemarksViewController::cellForRowAtIndexPath(
    ui::TableView *table, const ui::IndexPath &indexPath)
{
    auto *cell = static_cast<ContactsRemarksTableViewCell *>(
        table->dequeueReusableCell(kReuseIdentifier, indexPath));
    const std::shared_ptr<User> peer = _chatInfo ? _chatInfo->chatToUser() : nullptr;
    ui::TextField *field = cell->textfield();
    // No peer gives an empty field. The delegate is set before editing begins, so that
    // textFieldDidBeginEditing reaches this controller and enables the button.
    field->setText(peer ? peer->remarkName : QString());
    field->setDelegate(this);
    _cellTextFiled = field;
    field->becomeFirstResponder();
    return cell;
}

double ContactsRemarksViewController::heightForHeaderInSection(ui::TableView *, int)
{
    return kHeaderHeight;
}

ui::View *ContactsRemarksViewController::viewForHeaderInSection(ui::TableView *, int)
{
    return ContactsFormLook::captionHeader(kHeaderText, kHeaderHeight);
}

void ContactsRemarksViewController::textFieldDidBeginEditing(ui::TextField *)
{
    if (_rightButton)
        _rightButton->setEnabled(true);
}

bool ContactsRemarksViewController::textFieldShouldClear(ui::TextField *)
{
    // The clear button empties the field, so saving is switched off here, ahead of the clearing
    // that returning true allows.
    if (_rightButton)
        _rightButton->setEnabled(false);
    return true;
}

void ContactsRemarksViewController::textFieldChanged()
{
    ui::TextField *field = _cellTextFiled;
    if (!field)
        return;
    const QString text = field->text();
    // Done before the check for composing text, so the button follows the field while the user is
    // still composing.
    if (_rightButton)
        _rightButton->setEnabled(!text.isEmpty());
    // A Chinese keyboard's composing text is not the remark yet: it is cut once committed.
    const bool chinese = field->textInputModePrimaryLanguage()
        == QLatin1String(TextLengthLimit::kChineseInputMode);
    if (chinese && field->markedTextRange().has_value())
        return;
    // Text of exactly kMaxLength stays as it is. size() counts UTF-16 units, so a character
    // outside the basic plane, such as many emoji, counts as two.
    if (text.size() > kMaxLength)
        field->setText(TextLengthLimit::prefixWithinLimit(text, kMaxLength));
}

void ContactsRemarksViewController::navigationBarRightBtn()
{
    const std::shared_ptr<User> peer = _chatInfo ? _chatInfo->chatToUser() : nullptr;
    if (!peer || !_cellTextFiled)
        return;
    ZQIMManager *facade = ContactListHelper::imManager();
    // Signed out the facade never answers, which would leave "完成" looking dead.
    if (!facade->isLogin()) {
        ProgressHUDSimple::showMessageThenHide(
            NSErrorZQIM::zqim_loginError().message, view(), this);
        return;
    }
    const QString text = _cellTextFiled->text();
    // The callback keeps its own copy of the text, so the caller gets the name that was sent even
    // if the field changes before the answer.
    facade->setRemarkName(
        text, peer, this, [this, text](const QString &, qint64 code, const QString &message) {
            // A failure leaves the screen and its text in place, so the user can try again.
            if (code != 0) {
                ProgressHUDSimple::showMessageThenHide(message, view(), this);
                return;
            }
            // Shown on the window, as this screen's own view is about to be popped.
            ProgressHUDSimple::showWindowMessageThenHide(kSaved);
            // Copied before the pop, since popping may release this controller and the member with
            // it. The caller hears of the new name after the pop has been started.
            const RenameRemarkSuccess success = _renameRemarkSuccess;
            popScreen();
            if (success)
                success(text);
        });
}

void ContactsRemarksViewController::onBack(QObject *sender)
{
    // With nothing in the field there is nothing to ask about, and the base class handles the way
    // back.
    if (!_cellTextFiled || _cellTextFiled->text().isEmpty()) {
        BaseViewController::onBack(sender);
        return;
    }
    ui::AlertView *alert = ui::AlertView::show(
        QString(), kLeavePrompt, kDontSave, {kSave}, this, [this](ui::AlertView *, int index) {
            // Index 1 is kSave; any other answer leaves without saving. Saving does not pop here:
            // navigationBarRightBtn does so after success, so a failed save keeps the screen open.
            if (index == 1)
                navigationBarRightBtn();
            else
                popScreen();
        });
    if (ui::Button *save = alert->buttonAtIndex(1))
        save->setTitleColor(UIColorQMConstant::zq_orange());
}

void ContactsRemarksViewController::popScreen()
{
    if (_cellTextFiled)
        _cellTextFiled->resignFirstResponder();
    if (ui::NavigationController *nav = navigationController())
        nav->popViewController(true);
}

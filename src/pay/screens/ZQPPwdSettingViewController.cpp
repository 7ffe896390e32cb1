/*
 * Verifies the account's mobile number by a code before a pay password can be set, then saves the
 * password together with that code. The path runs from sendCode through codeDidChange, which
 * unlocks the next button, to nextStep, which checks the code and pushes the password screen; that
 * screen's callback returns to savePassword. The verified code travels inside the callbacks rather
 * than in a member. Replies can arrive after a screen has gone, so the request callbacks hold
 * QPointers and test them before touching a view.
 */
#include "pay/screens/ZQPPwdSettingViewController.h"

#include "pay/core/NSStringzqpPhone.h"
#include "pay/core/ZQPAPIManager.h"
#include "pay/core/ZQPAccountManager.h"
#include "pay/core/ZQPLog.h"
#include "pay/core/ZQPPasswordWrapper.h"
#include "pay/screens/ProgressHUDzqp.h"
#include "pay/screens/UIViewControllerzqp.h"
#include "pay/screens/ZQPKeyboardTableView.h"
#include "pay/screens/ZQPPwdInputCodeViewController.h"
#include "pay/screens/ZQPTableViewButtonFooterView.h"
#include "pay/screens/ZQPTextFieldTableViewCell.h"
#include "pay/screens/ZQPUIApperance.h"
#include "sys/Format.h"

#include "ui/Button.h"
#include "ui/Label.h"
#include "ui/NavigationController.h"
#include "ui/Screen.h"
#include "ui/TextField.h"
#include "ui/layout/LayoutConstraint.h"

namespace {

// The phone label has no height of its own and gets what the header's other parts leave: 85 - 15 -
// 13 - 20 - 20 = 17 points.
constexpr double kSettingHeaderHeight = 85;
constexpr double kSettingRowHeight = 44;

}  // namespace

ZQPPwdSettingViewController::ZQPPwdSettingViewController(QObject *parent)
    : ZQPTableViewController(ui::TableView::Style::Plain, parent)
{ }

ZQPPwdSettingViewController::~ZQPPwdSettingViewController() = default;

void ZQPPwdSettingViewController::viewDidLoad()
{
    ZQPTableViewController::viewDidLoad();
    setEdgesForExtendedLayout(kEdgeNone);
    setTitle(QStringLiteral("设置支付密码"));
    UIViewControllerzqp::zqp_setBack(this);
    ui::TableView *table = tableView();
    table->setKeyboardDismissMode(ui::ScrollView::KeyboardDismissMode::OnDrag);
    table->registerClass<ZQPTextFieldTableViewCell>(kCellId);
    table->setBackgroundColor(ZQPUIApperance::shareInstance()->backgroundColor());
    table->setBackgroundView(nullptr);
    makeHeader();
    makeFooter();

    QPointer<ZQPPwdSettingViewController> self(this);
    ZQPAPIManager::loginComplition([self](const std::optional<ZQPError> &error) {
        if (!self)
            return;
        if (error) {
            ProgressHUDzqp::zqp_showErrorThenHide(error->reason(), self->view(), nullptr);
            return;
        }
        // makeHeader has already shown the number held at that time; login may have changed it, so
        // it is written again.
        self->showMaskedMobile();
        // Reloading asks for the code cell again; cellForRowAtIndexPath does not set up a second
        // time a cell it already holds.
        self->tableView()->reloadData();
    });
}

void ZQPPwdSettingViewController::viewWillAppear(bool animated)
{
    ZQPTableViewController::viewWillAppear(animated);
    if (ui::NavigationController *navi = navigationController()) {
        // The previous screen may have hidden the bar; the test avoids animating one that is
        // already visible.
        if (navi->isNavigationBarHidden())
            navi->setNavigationBarHidden(false, true);
    }
}

void ZQPPwdSettingViewController::viewDidAppear(bool animated)
{
    ZQPTableViewController::viewDidAppear(animated);
    // nextStep needs a navigation controller to push onto; its absence is only logged here, and
    // the screen stays up.
    if (navigationController() == nullptr)
        ZQPLog::error("当前视图必须包含在navi中");
}

void ZQPPwdSettingViewController::makeHeader()
{
    const ZQPUIApperance *look = ZQPUIApperance::shareInstance();
    const double margin = look->leftAndRightMargin();
    auto *header = new ui::View();
    header->setFrame(ui::Rect(0, 0, ui::Screen::bounds().width(), kSettingHeaderHeight));
    header->setBackgroundColor(look->backgroundColor());

    auto *line = new ui::Label(ui::Rect(), header);
    line->setFont(look->smallFont());
    line->setTextAlignment(ui::TextAlignment::Center);
    line->setTextColor(look->darkTextColor());
    line->setText(kHeaderText);
    line->makeConstraints([header, margin](ui::layout::ConstraintMaker &m) {
        m.top().equalTo(header).offset(15);
        m.leading().equalTo(header).offset(margin);
        m.trailing().equalTo(header).offset(-margin);
        m.height().equalTo(13);
    });
    ui::Label *phone = phoneLabel();
    header->addSubview(phone);
    phone->makeConstraints([header, line, margin](ui::layout::ConstraintMaker &m) {
        m.top().equalTo(line, ui::layout::Attr::Bottom).offset(20);
        m.bottom().equalTo(header).offset(-20);
        m.leading().equalTo(header).offset(margin);
        m.trailing().equalTo(header).offset(-margin);
    });
    showMaskedMobile();
    tableView()->setTableHeaderView(header);
}

void ZQPPwdSettingViewController::makeFooter()
{
    auto *footer = new ZQPTableViewButtonFooterView();
    footer->contentView()->setBackgroundColor(ZQPUIApperance::shareInstance()->backgroundColor());
    footer->button()->setTitle(kNextTitle, ui::Control::kNormal);
    // The field starts empty, so the button starts disabled and codeDidChange takes over from
    // there.
    footer->button()->setEnabled(false);
    footer->button()->addTarget(
        this, [this](ui::Control *) { nextStep(); }, ui::Control::kTouchUpInside);
    _footer = footer;
    tableView()->setTableFooterView(footer);
}

ui::Label *ZQPPwdSettingViewController::phoneLabel()
{
    if (_phoneLabel == nullptr) {
        const ZQPUIApperance *look = ZQPUIApperance::shareInstance();
        _phoneLabel = new ui::Label();
        _phoneLabel->setFont(look->midFont());
        _phoneLabel->setTextAlignment(ui::TextAlignment::Center);
        _phoneLabel->setTextColor(look->darkTextColor());
    }
    return _phoneLabel;
}

void ZQPPwdSettingViewController::showMaskedMobile()
{
    phoneLabel()->setText(
        NSStringzqpPhone::zqp_maintainPhoneStr(ZQPAccountManager::shareInstance()->mobile()));
}

ZQPTimeDownButton *ZQPPwdSettingViewController::timeButton()
{
    // One button is kept and handed out again, so a running countdown is not lost when the cell is
    // requested anew.
    if (_timeButton == nullptr) {
        const ZQPUIApperance *look = ZQPUIApperance::shareInstance();
        _timeButton = new ZQPTimeDownButton();
        _timeButton->setFrame(ui::Rect(0, 0, 95, 44));
        _timeButton->setTitle(kCodeButtonTitle, ui::Control::kNormal);
        _timeButton->setTitleColor(look->mainColor(), ui::Control::kNormal);
        _timeButton->setTitleColor(look->lightTextColor(), ui::Control::kDisabled);
        _timeButton->titleLabel()->setFont(look->midFont());
        _timeButton->setDelegate(this);
        _timeButton->addTarget(
            this, [this](ui::Control *) { sendCode(); }, ui::Control::kTouchUpInside);
    }
    return _timeButton;
}

ui::TextField *ZQPPwdSettingViewController::codeField() const
{
    // Null until the table has asked for the code cell, so callers that can run earlier have to
    // check.
    return _codeCell ? _codeCell->textField() : nullptr;
}

ui::Button *ZQPPwdSettingViewController::nextButton() const
{
    return _footer ? _footer->button() : nullptr;
}

int ZQPPwdSettingViewController::numberOfRowsInSection(ui::TableView *, int section)
{
    return section == 0 ? 1 : 0;
}

ui::TableViewCell *ZQPPwdSettingViewController::cellForRowAtIndexPath(
    ui::TableView *table, const ui::IndexPath &ip)
{
    auto *cell = static_cast<ZQPTextFieldTableViewCell *>(table->dequeueReusableCell(kCellId, ip));
    // Setup is skipped when a reload hands back the same cell; repeating it would add a second
    // editing target and run codeDidChange twice per keystroke.
    if (cell != _codeCell) {
        cell->textField()->setTextAlignment(ui::TextAlignment::Left);
        cell->textField()->setPlaceholder(kCodePlaceholder);
        cell->setRightView(timeButton());
        cell->textField()->addTarget(
            this, [this](ui::Control *) { codeDidChange(); }, ui::Control::kEditingChanged);
        _codeCell = cell;
    }
    return cell;
}

double ZQPPwdSettingViewController::heightForRowAtIndexPath(ui::TableView *, const ui::IndexPath &)
{
    return kSettingRowHeight;
}

double ZQPPwdSettingViewController::heightForHeaderInSection(ui::TableView *, int)
{
    return 0;
}

double ZQPPwdSettingViewController::heightForFooterInSection(ui::TableView *, int)
{
    return 0;
}

void ZQPPwdSettingViewController::sendCode()
{
    ProgressHUDzqp::zqp_showLoading(QStringLiteral("正在发送"), view(), kHudOffset);
    QPointer<ZQPPwdSettingViewController> self(this);
    ZQPPasswordWrapper::sendMobileVerify(
        [self](const std::optional<ZQPError> &error) {
            if (!self)
                return;
            if (error) {
                ProgressHUDzqp::zqp_showErrorThenHide(
                    error->reason(), self->view(), kHudOffset, nullptr);
                return;
            }
            // The countdown starts only after a successful send; a failed one leaves the button
            // ready for another try at once.
            self->timeButton()->startTimeDown();
            ProgressHUDzqp::zqp_showSuccessThenHide(
                sys::format(
                    "验证码已发送至%@， 5分钟内有效", ZQPAccountManager::shareInstance()->mobile()),
                self->view(), kHudOffset, nullptr);
        },
        this);
}

void ZQPPwdSettingViewController::codeDidChange()
{
    // The comparison is strict: if kShortestCodeLength were 3, three characters would keep the
    // button disabled and a fourth would enable it. Deleting back to three disables it again.
    // codeField is used without a check because the event comes from the code cell's own text
    // field.
    if (ui::Button *next = nextButton())
        next->setEnabled(codeField()->text().size() > kShortestCodeLength);
}

void ZQPPwdSettingViewController::nextStep()
{
    ui::TextField *field = codeField();
    if (field == nullptr)
        return;
    // Ends editing first, so the keyboard is put away before the loading view appears.
    view()->endEditing(true);
    ProgressHUDzqp::zqp_showLoading(QStringLiteral("正在验证"), view(), kHudOffset);
    // Copied before the request, so later edits to the field cannot change the code that
    // savePassword sends along with the password.
    const QString code = field->text();
    QPointer<ZQPPwdSettingViewController> self(this);
    ZQPPasswordWrapper::verifyMobileCode(
        code,
        [self, code](const std::optional<ZQPError> &error) {
            if (!self)
                return;
            if (error) {
                ProgressHUDzqp::zqp_showErrorThenHide(
                    error->reason(), self->view(), kHudOffset, nullptr);
                return;
            }
            ProgressHUDzqp::zqp_closeLoadingView(self->view());
            auto *next = new ZQPPwdInputCodeViewController(
                [self, code](ZQPPwdInputCodeViewController *screen, const QString &password) {
                    // Runs when the two entries on the password screen match; if this screen is
                    // gone by then, nothing is saved.
                    if (self)
                        self->savePassword(screen, password, code);
                });
            // The new screen has no parent, so when there is no controller to push it onto it must
            // be deleted here or it would leak.
            if (ui::NavigationController *navi = self->navigationController())
                navi->pushViewController(next, true);
            else
                delete next;
        },
        this);
}

void ZQPPwdSettingViewController::savePassword(
    ZQPPwdInputCodeViewController *screen, const QString &password, const QString &verifyCode)
{
    // An empty password stops before a request is made, and the message goes to this screen's view
    // rather than the password screen's.
    if (password.isEmpty()) {
        ZQPLog::error(kPasswordWrongText);
        ProgressHUDzqp::zqp_showErrorThenHide(kPasswordWrongText, view(), kHudOffset, nullptr);
        return;
    }
    // The password screen and this one can go away independently while the save runs, so each has
    // its own guard.
    QPointer<ZQPPwdInputCodeViewController> passwordScreen(screen);
    // Progress is shown on the password screen, because it is the one in front at this point.
    ProgressHUDzqp::zqp_showLoading(QStringLiteral("正在保存"), screen->view(), kHudOffset);
    QPointer<ZQPPwdSettingViewController> self(this);
    ZQPPasswordWrapper::setPayPwd(
        password, verifyCode,
        [self, passwordScreen](const std::optional<ZQPError> &error) {
            // A failed save keeps the password screen open. It has gone back to its first entry by
            // itself, so the user can try again, and the same verification code is sent with the
            // new attempt.
            if (error) {
                if (passwordScreen)
                    ProgressHUDzqp::zqp_showErrorThenHide(
                        error->reason(), passwordScreen->view(), kHudOffset, nullptr);
                return;
            }
            if (passwordScreen)
                ProgressHUDzqp::zqp_closeLoadingView(passwordScreen->view());
            if (!self)
                return;
            // A back callback receives 0 and takes over what happens next, so nothing is popped
            // here; without one the helper is asked to pop.
            if (const BackCallback back = self->zqp_backCallback()) {
                back(0, QString(), std::nullopt);
                return;
            }
            UIViewControllerzqp::zqp_popCurrentViewController(self);
        },
        this);
}

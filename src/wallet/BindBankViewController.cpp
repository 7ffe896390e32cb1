/*
 * Collects a card number, a name and a region for the chosen bank, sends them as one bind request
 * and then opens the withdrawal. _card, _name and _region hold the input, since table cells can be
 * reused; the field and button pointers refer to the widgets last set up for it. An edit or a
 * picked region updates its member first, then rechecks the input to enable the button. nextAction
 * checks again, and _binding blocks a second request while one is under way or after one has
 * succeeded.
 */
#include "wallet/BindBankViewController.h"

#include "api/APIInstitutionWrapper.h"
#include "api/NSErrorAPIResponse.h"
#include "api/NSStringExchange.h"
#include "framework/LevelSelectModel.h"
#include "framework/ProgressHUDSimple.h"
#include "framework/ZQParamsObject.h"
#include "kit/ZQBGButton.h"
#include "sys/Format.h"
#include "ui/Label.h"
#include "ui/NavigationController.h"
#include "wallet/BankListTableViewCell.h"
#include "wallet/CashViewController.h"
#include "wallet/LocationListController.h"
#include "wallet/SelectBankViewController.h"

namespace {

std::shared_ptr<ZQParamsObject> regionAt(
    const std::shared_ptr<LevelSelectModel> &model, qint64 level)
{
    return model ? model->objectForLevel(level).objectAs<ZQParamsObject>() : nullptr;
}

QString withoutSpaces(const QString &text)
{
    return QString(text).remove(u' ');
}

}  // namespace

QString BindBankViewController::regroupCardNumber(const QString &text)
{
    // Existing spaces go first, so text that was already grouped is not grouped twice. The limit
    // is applied after grouping and therefore counts the spaces.
    QString grouped = NSStringExchange::exchangeSpaceShow(withoutSpaces(text), 4);
    if (grouped.size() > kMaxCardText)
        grouped.truncate(kMaxCardText);
    return grouped;
}

QString BindBankViewController::checkInput(
    const QString &card, const QString &name, const QString &region)
{
    // Spaces do not count: "6222 021" has 7 characters here and passes, "6222 02" has 6 and is
    // refused. The bounds 7 and 30 themselves are allowed.
    const qsizetype digits = withoutSpaces(card).size();
    if (digits < 7 || digits > 30)
        return kBadCard;
    if (name.isEmpty())
        return kNoName;
    if (region.isEmpty())
        return kNoRegion;
    // A null string means the input is complete; callers test isNull, so this must not become an
    // empty but non-null string.
    return QString();
}

BindBankViewController::BindBankViewController(
    const QString &bankName, const QString &bankCode, const QString &bankUrl, QObject *parent)
    : BaseViewController(parent), _bankName(bankName), _bankCode(bankCode), _bankUrl(bankUrl)
{
    // Only a warning: the form is made and shown all the same.
    if (bankCode.isEmpty())
        ProgressHUDSimple::showWindowErrorThenHide(kNoBank);
}

BindBankViewController::~BindBankViewController() = default;

void BindBankViewController::viewDidLoad()
{
    BaseViewController::viewDidLoad();
    setTitle(kTitle);
    setBackArrow();
    _tableView = new ui::TableView(view()->bounds(), ui::TableView::Style::Plain, view());
    _tableView->setSeparatorStyle(ui::TableView::SeparatorStyle::None);
    _tableView->setBackgroundColor(ui::Color::clear());
    _tableView->setDataSource(this);
    _tableView->setDelegate(this);
    _tableView->setTableFooterView(new ui::View(ui::Rect()));
}

void BindBankViewController::viewDidLayoutSubviews()
{
    _tableView->setFrame(view()->bounds());
}

ui::View *BindBankViewController::viewForHeaderInSection(ui::TableView *table, int)
{
    auto *header = new ui::View(ui::Rect(0, 0, table->bounds().width(), kHeaderHeight));
    header->setBackgroundColor(ui::Color::clear());
    return header;
}

ui::TableViewCell *BindBankViewController::cellForRowAtIndexPath(
    ui::TableView *table, const ui::IndexPath &ip)
{
    // Sections stand for the rows: 0 card, 1 name, 2 region, 3 the bind button.
    if (ip.section == 3) {
        auto *cell = qobject_cast<BankButtonTableViewCell *>(
            table->dequeueReusableCellWithIdentifier(BankButtonTableViewCell::kIdentifier));
        // The action is attached when the cell is made and not on reuse, or one tap would call
        // nextAction several times.
        if (!cell) {
            cell = new BankButtonTableViewCell;
            cell->button()->addTarget(
                this, [this](ui::Control *sender) { nextAction(sender); },
                ui::Control::kTouchUpInside);
        }
        cell->button()->setTitle(kBindTitle);
        _nextButton = cell->button();
        updateNextButtonStatus(_nextButton);
        return cell;
    }
    auto *cell = qobject_cast<BankInputTableViewCell *>(
        table->dequeueReusableCellWithIdentifier(BankInputTableViewCell::kIdentifier));
    if (!cell) {
        cell = new BankInputTableViewCell;
        ui::TextField *field = cell->textField();
        // Also attached once per cell. The field is compared at the time of the edit with those
        // last set up for card and name, because a cell is not tied to a section when it is made.
        field->addTarget(
            this,
            [this, field](ui::Control *) {
                if (field == _cardField)
                    textFieldDidChange(field);
                else if (field == _nameField)
                    _name = field->text();
                updateNextButtonStatus(_nextButton);
            },
            ui::Control::kEditingChanged);
    }
    ui::TextField *field = cell->textField();
    // Undoes what an earlier use may have left, such as the region row's disabled field or the
    // card row's number pad.
    field->setDelegate(nullptr);
    field->setEnabled(true);
    field->setUserInteractionEnabled(true);
    field->setKeyboardType(ui::KeyboardType::Default);
    cell->setSelectionStyle(ui::TableViewCell::SelectionStyle::None);
    if (ip.section == 0) {
        cell->titleLabel()->setText(kCardTitle);
        field->setPlaceholder(sys::format(kCardPlaceholderFormat, _bankName));
        field->setKeyboardType(ui::KeyboardType::NumberPad);
        field->setText(_card);
        _cardField = field;
    } else if (ip.section == 1) {
        cell->titleLabel()->setText(kNameTitle);
        field->setPlaceholder(kNamePlaceholder);
        field->setDelegate(this);
        field->setText(_name);
        _nameField = field;
    } else {
        cell->titleLabel()->setText(kRegionTitle);
        field->setPlaceholder(kRegionPlaceholder);
        // Not editable: a tap goes to the row, which opens the region picker.
        field->setEnabled(false);
        field->setUserInteractionEnabled(false);
        field->setText(_region);
        // Gray lets the box tint while the row is touched.
        cell->setSelectionStyle(ui::TableViewCell::SelectionStyle::Gray);
        _regionField = field;
    }
    return cell;
}

void BindBankViewController::didSelectRowAtIndexPath(ui::TableView *table, const ui::IndexPath &ip)
{
    table->deselectRowAtIndexPath(ip, true);
    if (ip.section != 2 || !navigationController())
        return;
    auto *picker = new LocationListController;
    // The picker's callback may come after this form is gone, so it holds a guarded pointer. A
    // call without `done` leaves the region as it was.
    QPointer<BindBankViewController> self(this);
    picker->setCallback([self](const std::shared_ptr<LevelSelectModel> &model, bool done) {
        if (self && done)
            self->setRegion(model);
    });
    navigationController()->pushViewController(picker, true);
}

void BindBankViewController::setRegion(const std::shared_ptr<LevelSelectModel> &model)
{
    // The whole model is kept because nextAction needs the province as well as the city. A null
    // model, or one without a current object, empties the region.
    _selModel = model;
    const std::shared_ptr<ZQParamsObject> city
        = model ? model->currentLevelObject().objectAs<ZQParamsObject>() : nullptr;
    _region = city ? city->name() : QString();
    if (_regionField)
        _regionField->setText(_region);
    updateNextButtonStatus(_nextButton);
}

QString BindBankViewController::checkInputStatus() const
{
    return checkInput(_card, _name, _region);
}

void BindBankViewController::updateNextButtonStatus(ui::Button *button)
{
    // The button is null until its row has been built; building the row runs this check, so
    // earlier changes are not lost.
    if (button)
        button->setEnabled(checkInputStatus().isNull());
}

void BindBankViewController::textFieldDidChange(ui::TextField *field)
{
    const QString grouped = regroupCardNumber(field->text());
    if (grouped != field->text())
        field->setText(grouped);
    // Kept with its spaces, as shown in the field; checkInput and the request strip them.
    _card = grouped;
    updateNextButtonStatus(_nextButton);
}

void BindBankViewController::nextAction(QObject *)
{
    // Failure sets None again and so allows another try. Success stays at Bound, which keeps a tap
    // from binding twice while the success message is up.
    if (_binding != Binding::None)
        return;
    view()->endEditing(true);
    const QString refusal = checkInputStatus();
    if (!refusal.isNull()) {
        ProgressHUDSimple::showMessageThenHide(refusal, view(), this);
        return;
    }
    // Level 0 is the province and level 1 the city; an absent one is sent as an empty ID.
    const std::shared_ptr<ZQParamsObject> province = regionAt(_selModel, 0);
    const std::shared_ptr<ZQParamsObject> city = regionAt(_selModel, 1);
    ProgressHUDSimple::showLoading(kLoading, view());
    _binding = Binding::Sending;
    APIInstitutionWrapper::bindBank(
        _bankCode, _bankName, withoutSpaces(_card), city ? city->ID() : QString(),
        province ? province->ID() : QString(), _name,
        [this](const HTTPRequestPtr &, const sys::Value &) {
            _binding = Binding::Bound;
            // The next step runs after the message, so it must check that the form still exists.
            QPointer<BindBankViewController> self(this);
            ProgressHUDSimple::showSuccessThenHide(kBound, view(), this, [self] {
                if (self)
                    self->showCashView();
            });
        },
        [this](const HTTPRequestPtr &, const sys::Error &error) {
            _binding = Binding::None;
            ProgressHUDSimple::showErrorThenHide(NSErrorAPIResponse::reason(error), view(), this);
        },
        this);
}

void BindBankViewController::showCashView()
{
    if (!navigationController())
        return;
    auto *cash = new CashViewController;
    cash->setBalance(_balance);
    // The withdrawal takes the place of the bank list and this form: back from it leads to the
    // wallet, not through a card that is already bound.
    ui::NavigationController *nav = navigationController();
    // For the stack wallet, bank list, form: this form is at 2, the loop finds the bank list at 1,
    // and the new stack is wallet, withdrawal.
    QList<ui::ViewController *> stack = nav->viewControllers();
    qsizetype at = stack.indexOf(this);
    for (qsizetype i = 0; i < at; ++i) {
        if (qobject_cast<SelectBankViewController *>(stack.at(i))) {
            at = i;
            break;
        }
    }
    // This form is not in the stack itself, so nothing is cut and the withdrawal goes on top.
    if (at < 0)
        at = stack.size();
    stack = stack.mid(0, at);
    stack << cash;
    nav->setViewControllers(stack, true);
}

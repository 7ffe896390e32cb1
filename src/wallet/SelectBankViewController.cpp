/*
 * Loads the bank list when the view loads and shows one row per bank. The success block stores the
 * answer in _bankList, and the row count, the cells and the taps all read from it by row number. A
 * tap creates the card form with the bank's name, code and logo address, gives it the balance set
 * on this screen and pushes it. After a failed request the list stays null and the table empty.
 */
#include "wallet/SelectBankViewController.h"

#include "api/APIInstitutionWrapper.h"
#include "api/NSErrorAPIResponse.h"
#include "framework/ProgressHUDSimple.h"
#include "framework/UIImageViewcache.h"
#include "ui/ImageView.h"
#include "ui/Label.h"
#include "ui/NavigationController.h"
#include "wallet/BankListTableViewCell.h"
#include "wallet/BindBankViewController.h"

SelectBankViewController::SelectBankViewController(QObject *parent) : BaseViewController(parent) { }

SelectBankViewController::~SelectBankViewController() = default;

void SelectBankViewController::viewDidLoad()
{
    BaseViewController::viewDidLoad();
    setTitle(kTitle);
    setBackArrow();
    _tableView = new ui::TableView(view()->bounds(), ui::TableView::Style::Plain, view());
    _tableView->setDataSource(this);
    _tableView->setDelegate(this);
    // An empty footer: no separators below the last bank.
    _tableView->setTableFooterView(new ui::View(ui::Rect()));
    // The request comes after the table is set up, because its success block reloads the table.
    ProgressHUDSimple::showLoading(kLoading, view());
    APIInstitutionWrapper::getBankListSuccess(
        [this](const HTTPRequestPtr &, const sys::Value &data) {
            ProgressHUDSimple::closeLoadingView(view());
            _bankList = data["list"].array();
            _tableView->reloadData();
        },
        [this](const HTTPRequestPtr &, const sys::Error &error) {
            ProgressHUDSimple::showErrorThenHide(NSErrorAPIResponse::reason(error), view(), this);
        },
        this);
}

void SelectBankViewController::viewDidLayoutSubviews()
{
    _tableView->setFrame(view()->bounds());
}

int SelectBankViewController::numberOfRowsInSection(ui::TableView *, int)
{
    // Null counts as no rows, which covers the time before the answer. It also keeps the unchecked
    // use of _bankList in the row methods valid, as they are called for existing rows.
    return _bankList ? int(_bankList->count()) : 0;
}

ui::TableViewCell *SelectBankViewController::cellForRowAtIndexPath(
    ui::TableView *table, const ui::IndexPath &ip)
{
    // The cast gives null when there is no cell to reuse, and a new one is made then.
    auto *cell = qobject_cast<BankListTableViewCell *>(
        table->dequeueReusableCellWithIdentifier(BankListTableViewCell::kIdentifier));
    if (!cell)
        cell = new BankListTableViewCell;
    const sys::Value bank = _bankList->at(ip.row);
    // Logo and name are both set on each pass, since a reused cell still carries those of another
    // bank.
    UIImageViewcache::loadImageIntoView(cell->bankImageView(),
        QUrl(bank["icon_url"].toString(QString(""))),
        ui::Image::named(QStringLiteral("ic_bank_default")), {}, nullptr);
    cell->bankNameLabel()->setText(bank["name"].toString(QString("")));
    return cell;
}

void SelectBankViewController::didSelectRowAtIndexPath(
    ui::TableView *table, const ui::IndexPath &ip)
{
    // Clears the mark at once, so the row is not still selected when the user comes back.
    table->deselectRowAtIndexPath(ip, true);
    const sys::Value bank = _bankList->at(ip.row);
    auto *form = new BindBankViewController(bank["name"].toString(QString("")),
        bank["code"].toString(QString("")), bank["icon_url"].toString(QString("")));
    // Set before the push, so the form has the balance by the time it is shown.
    form->setBalance(_balance);
    // The form is created without a parent, so if nothing can take it over it has to be deleted
    // here.
    if (navigationController())
        navigationController()->pushViewController(form, true);
    else
        delete form;
}

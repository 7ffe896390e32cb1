/*
 * Shows a two-row settings table whose rows lead to the same kind of detail page, told apart by a
 * type. Loading the page clears the 400 flag, sends the request that sets it and builds the table
 * without waiting for the answer. The flag is read only when the first row is tapped, so the table
 * needs no reload once the answer is in: true opens the detail page, false shows a notice from
 * which the user can call customer service. The second row opens its detail page whatever the flag
 * says.
 */
#include "institution/ZQsetServicPheoneViewController.h"

#include "api/APIInstitutionWrapper.h"
#include "framework/CallAction.h"
#include "framework/CusAlertView.h"
#include "framework/ProgressHUDSimple.h"
#include "framework/ZQsetServicPhoneCell.h"
#include "institution/ZQsetPhoneDetailViewController.h"
#include "shell/MeProfileViewController.h"
#include "shell/ZQMyAccountManagerViewController.h"
#include "ui/NavigationController.h"

ZQsetServicPheoneViewController::ZQsetServicPheoneViewController(QObject *parent)
    : BaseViewController(parent)
{ }

void ZQsetServicPheoneViewController::viewDidLoad()
{
    BaseViewController::viewDidLoad();
    _isHave400 = false;
    setTitle(kTitle);
    setBackArrow();
    requestServer();
    tableView();
}

// Built on the first call and kept, so later calls return the same table. The page sets itself as
// data source and delegate, and the row and header methods below feed the table from then on.
ui::TableView *ZQsetServicPheoneViewController::tableView()
{
    if (_tableView)
        return _tableView;
    const ui::Rect bounds = view()->bounds();
    // The table ends 64 short of the bounds: a view 667 high gets a table 603 high.
    _tableView = new ui::TableView(ui::Rect(0, 0, bounds.width(), bounds.height() - 64),
        ui::TableView::Style::Grouped, view());
    _tableView->setSeparatorStyle(ui::TableView::SeparatorStyle::None);
    _tableView->setBackgroundColor(ui::Color::clear());
    _tableView->registerClass<ZQsetServicPhoneCell>(ZQsetServicPhoneCell::kReuseIdentifier);
    _tableView->setDataSource(this);
    _tableView->setDelegate(this);
    return _tableView;
}

void ZQsetServicPheoneViewController::requestServer()
{
    ProgressHUDSimple::showLoading(QString(), view());
    APIInstitutionWrapper::getHasPhone400Success(
        [this](const HTTPRequestPtr &, const sys::Value &data) {
            ProgressHUDSimple::closeLoadingView(view());
            // Until this runs the flag is false, so a tap on the first row before the answer also
            // shows the notice.
            _isHave400 = data["has400"].toBool(false);
        },
        // Without an answer the hotline row shows the notice, as for an institution without a
        // line; the notice tells how to get one.
        [this](const HTTPRequestPtr &, const sys::Error &) {
            ProgressHUDSimple::closeLoadingView(view());
        },
        this);
}

int ZQsetServicPheoneViewController::numberOfRowsInSection(ui::TableView *, int)
{
    return 2;
}

ui::TableViewCell *ZQsetServicPheoneViewController::cellForRowAtIndexPath(
    ui::TableView *table, const ui::IndexPath &ip)
{
    auto *cell = static_cast<ZQsetServicPhoneCell *>(
        table->dequeueReusableCell(ZQsetServicPhoneCell::kReuseIdentifier, ip));
    cell->setAccessoryType(ui::TableViewCell::AccessoryType::None);
    cell->setSelectionStyle(ui::TableViewCell::SelectionStyle::None);
    // Cells are reused, so both branches set all three texts; the empty subtitle keeps the
    // hotline's from lingering on the second row.
    if (ip.row == 0)
        cell->setTitle(kHotlineTitle, kHotlineSubtitle, kHotlineInfo);
    else
        cell->setTitle(kOpportunityTitle, QStringLiteral(""), kOpportunityInfo);
    return cell;
}

double ZQsetServicPheoneViewController::heightForRowAtIndexPath(
    ui::TableView *, const ui::IndexPath &)
{
    return kRowHeight;
}

double ZQsetServicPheoneViewController::heightForHeaderInSection(ui::TableView *, int)
{
    return 10;
}

double ZQsetServicPheoneViewController::heightForFooterInSection(ui::TableView *, int)
{
    return 1;
}

ui::View *ZQsetServicPheoneViewController::viewForHeaderInSection(ui::TableView *table, int)
{
    // The height of 10 matches heightForHeaderInSection; change the two together.
    auto *header = new ui::View(ui::Rect(0, 0, table->width(), 10));
    header->setBackgroundColor(ui::Color::rgb(247, 247, 250));
    return header;
}

void ZQsetServicPheoneViewController::didSelectRowAtIndexPath(
    ui::TableView *, const ui::IndexPath &ip)
{
    if (ip.row == 0) {
        if (_isHave400)
            setServicePhone(ZQsetPhoneDetailViewController::kHotlineType);
        else
            showNotice();
    } else {
        setServicePhone(ZQsetPhoneDetailViewController::kOpportunityType);
    }
}

void ZQsetServicPheoneViewController::setServicePhone(qint64 type)
{
    auto *detail = new ZQsetPhoneDetailViewController;
    detail->setType(type);
    // Without a navigation controller nothing would take the new page, so it is deleted here
    // instead of leaking.
    if (ui::NavigationController *nav = navigationController())
        nav->pushViewController(detail, true);
    else
        detail->deleteLater();
}

void ZQsetServicPheoneViewController::showNotice()
{
    const QString dashed = ZQMyAccountManagerViewController::groupedServiceNumber(
        MeProfileViewController::customerServiceNumber());
    // The alert can be answered after this page is gone; the weak pointer then turns the answer
    // into nothing. Only index 1 leads to the call.
    QPointer<ZQsetServicPheoneViewController> self(this);
    CusAlertView::showSimpleAlertWithTitle(kNoticeTitle, kNoticeMessage + dashed, kNoticeCancel,
        {kNoticeConsult}, [self](bool, qint64 index) {
            if (self && index == 1)
                self->toConsult();
        });
}

void ZQsetServicPheoneViewController::toConsult()
{
    // Dials the number ungrouped; the grouped form built in showNotice is only for reading.
    CallAction::call(MeProfileViewController::customerServiceNumber());
}

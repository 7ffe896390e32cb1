/*
 * Builds a one-row table above a records button at the bottom edge, and sends a tap on either to a
 * screen that ViewControllerManager makes by name. viewDidLoad reads the white-list flag before
 * the table gets its data source, so the footer methods work with the final value from their first
 * call. The quick-charge request answers later, fills two fields and reloads the table. The table
 * calls back into this class for its row, its footer and its taps.
 */
#include "signup/SignUpAndChargeVC.h"

#include "api/APIInstitutionWrapper.h"
#include "api/ModelManager.h"
#include "api/NSErrorAPIResponse.h"
#include "framework/NSObjectzqlabel.h"
#include "framework/ProgressHUDSimple.h"
#include "framework/UIColorQMConstant.h"
#include "framework/ZQAnalyticsHelper.h"
#include "shell/ViewControllerManager.h"
#include "signup/FacePayViewController.h"
#include "sys/Format.h"
#include "ui/Button.h"
#include "ui/Font.h"
#include "ui/Image.h"
#include "ui/ImageView.h"
#include "ui/Label.h"
#include "ui/NavigationController.h"
#include "ui/Screen.h"
#include "ui/TableViewCell.h"

SignUpAndChargeVC::SignUpAndChargeVC(QObject *parent) : BaseViewController(parent) { }

SignUpAndChargeVC::~SignUpAndChargeVC() = default;

void SignUpAndChargeVC::viewDidLoad()
{
    BaseViewController::viewDidLoad();
    setBackArrow();
    setTitle(kTitle);
    view()->setBackgroundColor(ui::Color::rgb(247, 247, 250));
    _isShowFirstLine = true;
    _isWhiteList = false;
    _isWhiteList = ModelManager::defaultManager().teacherCourseInfoModel()->isInWhiteList;

    _tableView = new ui::TableView(view()->bounds(), ui::TableView::Style::Grouped, view());
    _tableView->setDataSource(this);
    _tableView->setDelegate(this);

    // The button and request callbacks may run after the screen is gone, so they hold a QPointer
    // and test it before they touch a member.
    QPointer<SignUpAndChargeVC> self(this);
    _recordsButton = new ui::Button(ui::Button::Type::Custom, view());
    // The frame stays empty until viewDidLayoutSubviews places the button.
    _recordsButton->setFrame(ui::Rect());
    _recordsButton->setTitle(kRecordsTitle);
    _recordsButton->setTitleColor(ui::Color::rgb(252, 126, 35));
    _recordsButton->titleLabel()->setFont(ui::Font::system(15));
    _recordsButton->setBackgroundColor(ui::Color::whiteColor());
    _recordsButton->addTarget(
        this,
        [self](ui::Control *sender) {
            if (self)
                self->signUpRecordAction(sender);
        },
        ui::Control::kTouchUpInside);

    // A failed request only shows a message: the address stays empty and _isShowFirstLine stays
    // true.
    APIInstitutionWrapper::getH5PayUrlSuccess(
        [self](const HTTPRequestPtr &, const sys::Value &data) {
            if (!self)
                return;
            self->_fastPayUrl = data["url"].toString(QString(""));
            self->_isShowFirstLine = data["isShow"].toBool();
            if (self->_tableView)
                self->_tableView->reloadData();
        },
        [self](const HTTPRequestPtr &, const sys::Error &error) {
            if (self)
                ProgressHUDSimple::showErrorThenHide(
                    sys::format(kFastPayFailed, NSErrorAPIResponse::reason(error)), self->view(),
                    self);
        },
        this);
}

void SignUpAndChargeVC::viewDidLayoutSubviews()
{
    const ui::Rect bounds = view()->bounds();
    constexpr double kRecordsHeight = 49;
    // The table gets the height left above the button: in a view 667 high it takes 618 and the
    // button starts at 618. The lower bound of 0 keeps the height from going negative while the
    // view is shorter than the button.
    if (_tableView)
        _tableView->setFrame(
            ui::Rect(0, 0, bounds.width(), std::max(0.0, bounds.height() - kRecordsHeight)));
    if (_recordsButton)
        _recordsButton->setFrame(
            ui::Rect(0, bounds.height() - kRecordsHeight, bounds.width(), kRecordsHeight));
}

void SignUpAndChargeVC::signUpRecordAction(QObject *)
{
    if (navigationController())
        navigationController()->pushViewController(
            ViewControllerManager::makeScreen(kRecordsScreen), true);
}

ui::TableViewCell *SignUpAndChargeVC::cellForRowAtIndexPath(
    ui::TableView *table, const ui::IndexPath &)
{
    // One identifier is enough because the rows share one look. The properties below are set on
    // new and reused cells alike, so nothing depends on what a reused cell held.
    static const QString identifier = QStringLiteral("default");
    ui::TableViewCell *cell = table->dequeueReusableCellWithIdentifier(identifier);
    if (!cell)
        cell = new ui::TableViewCell(ui::TableViewCell::Style::Subtitle, identifier);
    cell->setAccessoryType(ui::TableViewCell::AccessoryType::DisclosureIndicator);
    cell->textLabel()->setFont(ui::Font::system(15));
    cell->detailTextLabel()->setTextColor(ui::Color::rgba(0.8, 0.8, 0.8, 1));
    cell->setClipsToBounds(true);
    cell->imageView()->setImage(ui::Image::named(QStringLiteral("ic_persons")));
    cell->textLabel()->setText(kOneToOneTitle);
    // Tags the cell with its title; didSelectRowAtIndexPath reads the tag back for the click
    // event.
    NSObjectzqlabel::setZqlabel(cell, kOneToOneTitle);
    return cell;
}

double SignUpAndChargeVC::heightForFooterInSection(ui::TableView *, int)
{
    // Without the notice the footer shrinks to 1 point, so the hidden label takes up no room.
    return _isWhiteList ? kNoticeHeight : 1;
}

ui::View *SignUpAndChargeVC::viewForFooterInSection(ui::TableView *, int)
{
    const double width = ui::Screen::size().width();
    // Takes its height from heightForFooterInSection, so view and reserved space agree; that
    // method ignores its arguments, which makes null and 0 fine here.
    auto *footer = new ui::View(ui::Rect(0, 0, width, heightForFooterInSection(nullptr, 0)));
    auto *label = new ui::Label(ui::Rect(10, 10, width - 20, 50), footer);
    label->setFont(ui::Font::system(12));
    label->setNumberOfLines(0);
    label->setTextColor(UIColorQMConstant::zq_gray_400());
    label->setText(kWhiteListNotice);
    // The label is built in both cases and only hidden off the white list.
    label->setHidden(!_isWhiteList);
    return footer;
}

void SignUpAndChargeVC::didSelectRowAtIndexPath(ui::TableView *table, const ui::IndexPath &ip)
{
    table->deselectRowAtIndexPath(ip, true);
    // The event is sent before the push and does not depend on a navigation stack being there.
    ZQAnalyticsHelper::event(
        kClickEvent, NSObjectzqlabel::zqlabel(table->cellForRowAtIndexPath(ip)));
    if (navigationController())
        navigationController()->pushViewController(
            ViewControllerManager::makeScreen(FacePayViewController::kClassName), true);
}

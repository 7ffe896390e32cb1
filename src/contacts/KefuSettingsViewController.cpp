/*
 * Shows a customer service contact as one large orange header row, with a call button in the
 * table's footer. The header cell carries its own back button and title, which the controller
 * fills in and wires up when the row is requested. Numbers come from the page's contact item, the
 * cached service contact or a built-in default, in an order that differs between the button's
 * title and the call. A successful refresh reloads the table and renames the button.
 */
#include "contacts/KefuSettingsViewController.h"

#include "api/ContactItem.h"
#include "api/ZQContactInfoProtocol.h"
#include "framework/CallAction.h"
#include "framework/UIColorQMConstant.h"
#include "framework/UIImageutils.h"
#include "kit/ZQBGButton.h"
#include "shell/MeProfileViewController.h"
#include "sys/Format.h"

#include "ui/Button.h"
#include "ui/Font.h"
#include "ui/ImageView.h"
#include "ui/Label.h"
#include "ui/NavigationController.h"
#include "ui/Screen.h"

namespace {

constexpr double kKefuHeadSize = 72;

}  // namespace

DetailTableViewCell::DetailTableViewCell(Style style, const QString &reuseIdentifier)
    : ui::TableViewCell(style, reuseIdentifier)
{
    setSelectionStyle(SelectionStyle::None);
    contentView()->setBackgroundColor(UIColorQMConstant::zq_orange());
    setBackgroundColor(UIColorQMConstant::zq_orange());
    ui::View *content = contentView();
    _headImgView = new ui::ImageView(ui::Image(), content);
    _headImgView->setFrame(ui::Rect(0, 0, kKefuHeadSize, kKefuHeadSize));
    // Half the side as radius, together with the clipping below, makes the square image a circle.
    _headImgView->setCornerRadius(kKefuHeadSize / 2);
    _headImgView->setClipsToBounds(true);
    _titleLbl = new ui::Label(ui::Rect(), content);
    _titleLbl->setFont(ui::Font::system(18));
    _titleLbl->setTextColor(ui::Color::whiteColor());
    _titleLbl->setTextAlignment(ui::TextAlignment::Center);
    _nameLbl = new ui::Label(ui::Rect(), content);
    _nameLbl->setFont(ui::Font::system(15));
    _nameLbl->setTextColor(ui::Color::whiteColor());
    _nameLbl->setTextAlignment(ui::TextAlignment::Center);
    _rightArrowImgView = new ui::ImageView(ui::Image(), content);
    // This arrow and the response button start hidden and get no frame in layoutSubviews, so
    // showing either also means placing it.
    _rightArrowImgView->setHidden(true);
    _leftArrowBtn = new ui::Button(ui::Button::Type::Custom, content);
    _leftArrowBtn->setImage(UIImageutils::imageWithTintColor(
        ui::Image::named(QStringLiteral("ic_back")), ui::Color::whiteColor()));
    _responseBtn = new ui::Button(ui::Button::Type::Custom, content);
    _responseBtn->setHidden(true);
}

void DetailTableViewCell::layoutSubviews()
{
    ui::TableViewCell::layoutSubviews();
    // Frames depend on the content width, so they are worked out again at each layout. At 375 wide
    // the title spans 60 to 315 and the 72 point head starts at 151.5.
    const double w = contentView()->bounds().width();
    _leftArrowBtn->setFrame(ui::Rect(0, 20, 44, 44));
    _titleLbl->setFrame(ui::Rect(60, 20, w - 120, 44));
    _headImgView->setFrame(ui::Rect((w - kKefuHeadSize) / 2, 76, kKefuHeadSize, kKefuHeadSize));
    _nameLbl->setFrame(ui::Rect(15, 158, w - 30, 24));
}

KefuSettingsViewController::KefuSettingsViewController(
    const std::shared_ptr<ZQContactInfoProtocol> &contact, QObject *parent)
    : BaseViewController(parent), _contact(contact)
{
    setHidesBottomBarWhenPushed(true);
    // A null contact is accepted: the item then gets id 0 and the customer service type, and the
    // header name stays empty.
    _item = ContactItem::initWithId(contact ? contact->getContactId() : 0,
        contact ? contact->getContactType() : ContactItem::kCustomerServiceType, this);
}

KefuSettingsViewController::~KefuSettingsViewController()
{
    // The table points back at this controller as data source and delegate, so both links are cut
    // before the controller goes. The table may not exist if the view was never loaded.
    if (_tableView) {
        _tableView->setDataSource(nullptr);
        _tableView->setDelegate(nullptr);
    }
}

QString KefuSettingsViewController::defaultDialNumber()
{
    QString digits = MeProfileViewController::customerServiceNumber();
    // Dashes are only for display; the number to dial is passed on without them.
    digits.remove(QLatin1Char('-'));
    return digits;
}

QString KefuSettingsViewController::defaultDisplayNumber()
{
    const QString digits = defaultDialNumber();
    // Only ten characters can be grouped as 4-3-3, so 1234567890 becomes 1234-567-890. Any other
    // length is returned without dashes.
    if (digits.size() != 10)
        return digits;
    return digits.left(4) + QLatin1Char('-') + digits.mid(4, 3) + QLatin1Char('-') + digits.mid(7);
}

void KefuSettingsViewController::viewDidLoad()
{
    BaseViewController::viewDidLoad();
    _tableView = new ui::TableView(view()->bounds(), ui::TableView::Style::Plain, view());
    _tableView->setAutoresizingMask(ui::View::kFlexibleWidth | ui::View::kFlexibleHeight);
    _tableView->setSeparatorStyle(ui::TableView::SeparatorStyle::None);
    // The cell class must be registered under this identifier before the table asks for a row,
    // because cellForRowAtIndexPath dequeues by it.
    _tableView->registerClass<DetailTableViewCell>(kReuseIdentifier);

    _callServiceBtn = ZQBGButton::buttonWithBGColor(ui::Color::rgb(71, 204, 4));
    _callServiceBtn->titleLabel()->setFont(ui::Font::system(15));
    _callServiceBtn->setImage(ui::Image::named(QStringLiteral("ic_phone")));
    _callServiceBtn->setTitleColor(ui::Color::whiteColor());
    _callServiceBtn->addTarget(
        this, [this](ui::Control *) { callServiceAction(); }, ui::Control::kTouchUpInside);
    const double width = ui::Screen::bounds().width();
    auto *footer = new ui::View(ui::Rect(0, 0, width, kFooterHeight));
    // The button has to be inside the footer before the constraints below tie its edges to it.
    footer->addSubview(_callServiceBtn);
    _callServiceBtn->makeConstraints([footer](ui::layout::ConstraintMaker &m) {
        m.leading().equalTo(footer).offset(15);
        m.trailing().equalTo(footer).offset(-15);
        m.top().equalTo(footer);
        m.bottom().equalTo(footer);
    });
    _tableView->setTableFooterView(footer);
    _tableView->setDataSource(this);
    _tableView->setDelegate(this);
    // Gives the button a title at once from what is already known, without waiting for the
    // refresh.
    updateData();
}

void KefuSettingsViewController::viewDidAppearFirstHandle()
{
    BaseViewController::viewDidAppearFirstHandle();
    _item->refresh(this, [this](ZQSimpleData *, qint64 error, qint64, const sys::Value &) {
        // After a failed refresh the page keeps the header and button title it already shows.
        if (error != 0)
            return;
        if (_tableView)
            _tableView->reloadData();
        // The button names the number it dials: the hot line the refresh brought.
        if (_callServiceBtn)
            updateData();
    });
}

void KefuSettingsViewController::updateData()
{
    // The page's own item comes first, then the cached service contact, then the default with
    // dashes. The title is therefore never left without a number while the default has one.
    QString mobile = _item->mobile();
    if (mobile.isEmpty())
        mobile = cachedHotLine();
    _callServiceBtn->setTitle(
        sys::format(kCallTitleFormat, mobile.isEmpty() ? defaultDisplayNumber() : mobile));
}

QString KefuSettingsViewController::cachedHotLine()
{
    // The item is made only for this lookup and is owned here, so it is freed on return once the
    // number has been copied out.
    const std::unique_ptr<ContactItem> kefu(ContactItem::initWithKefu());
    return kefu->mobile();
}

void KefuSettingsViewController::callServiceAction()
{
    // The page's own card may not have been refreshed yet; the account's cache holds the hot
    // line of the last refresh that worked.
    QString number = cachedHotLine();
    // An empty cache falls back to the default without dashes, the form meant for dialling rather
    // than the one shown on the button.
    if (number.isEmpty())
        number = defaultDialNumber();
    CallAction::call(number);
}

void KefuSettingsViewController::goBackAction()
{
    // Does nothing when the page is not inside a navigation controller.
    if (ui::NavigationController *nav = navigationController())
        nav->popViewController(true);
}

int KefuSettingsViewController::numberOfRowsInSection(ui::TableView *, int)
{
    return 1;
}

ui::TableViewCell *KefuSettingsViewController::cellForRowAtIndexPath(
    ui::TableView *table, const ui::IndexPath &indexPath)
{
    // The cast relies on the class registered in viewDidLoad; a different class under this
    // identifier would give null here.
    auto *cell = qobject_cast<DetailTableViewCell *>(
        table->dequeueReusableCell(kReuseIdentifier, indexPath));
    // A reused cell still carries the handler from its last use. Removing it first keeps one tap
    // from going back more than once.
    cell->leftArrowBtn()->removeTarget(this);
    cell->leftArrowBtn()->addTarget(
        this, [this](ui::Control *) { goBackAction(); }, ui::Control::kTouchUpInside);
    cell->headImgView()->setImage(ui::Image::named(QStringLiteral("ic_cservice_n")));
    cell->nameLbl()->setText(_contact ? _contact->getContactName() : QString());
    cell->titleLbl()->setText(kPageTitle);
    return cell;
}

double KefuSettingsViewController::heightForRowAtIndexPath(ui::TableView *, const ui::IndexPath &)
{
    return kHeaderRowHeight;
}

ui::View *KefuSettingsViewController::viewForFooterInSection(ui::TableView *, int)
{
    // The frame can stay empty because the height comes from heightForFooterInSection; the clear
    // view just leaves a 15 point gap between the header row and the call button.
    auto *footer = new ui::View(ui::Rect());
    footer->setBackgroundColor(ui::Color::clear());
    return footer;
}

double KefuSettingsViewController::heightForFooterInSection(ui::TableView *, int)
{
    return 15;
}

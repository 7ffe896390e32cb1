/*
 * Shows a points total on a banner above a paged list. Loading the view builds the banner, the
 * rule button and the table, then fixes the banner's measures from the screen size; each layout
 * pass places the views with those stored measures. When a load finishes, the total and the rules
 * address are taken from the list's additional data: the total starts the counting label, the
 * address waits for a tap on the button. Row height and bottom lines depend on the list's status.
 */
#include "wallet/IntegralViewController.h"

#include "wallet/IntegralCell.h"
#include "wallet/IntegralList.h"

#include "framework/CXCountDownLabel.h"
#include "framework/UIViewBorders.h"
#include "framework/ZQClassRegistry.h"
#include "shell/WebPageViewController.h"

#include "api/NSDictionaryJsonObject.h"
#include "sys/Format.h"
#include "ui/Button.h"
#include "ui/Font.h"
#include "ui/ImageView.h"
#include "ui/Label.h"
#include "ui/NavigationController.h"
#include "ui/Screen.h"

#include <algorithm>
#include <cmath>

namespace {
const ui::Color kIntegralBanner = ui::Color::rgb(252, 126, 35);
const ui::Color kIntegralLine = ui::Color::rgb(221, 221, 221);
const ui::Color kIntegralSectionText = ui::Color::rgb(204, 204, 204);
constexpr double kIntegralRuleSide = 44;
constexpr double kIntegralLineInset = 15;
const QString kIntegralTotalFont = QStringLiteral("Helvetica Light");
constexpr double kIntegralDigitsSize = 80;
constexpr double kIntegralUnitSize = 20;
}  // namespace

IntegralViewController::IntegralViewController(QObject *parent) : ZQListDataViewController(parent)
{
    setHidesBottomBarWhenPushed(true);
    // One missing name is enough to register both classes; once both are known, later controllers
    // skip this.
    if (!ZQClassRegistry::hasListData(IntegralList::kClassName)
        || !ZQClassRegistry::hasCell(IntegralCell::kNibName))
        registerClasses();
}

void IntegralViewController::registerClasses()
{
    ZQClassRegistry::registerListData(IntegralList::kClassName, [] { return new IntegralList(); });
    ZQClassRegistry::registerCell<IntegralCell>(IntegralCell::kNibName);
}

QString IntegralViewController::listDataClassName() const
{
    return IntegralList::kClassName;
}

void IntegralViewController::viewDidLoad()
{
    _topView = new ui::View(ui::Rect(), view());
    _topView->setBackgroundColor(kIntegralBanner);
    _integralBGImageView = new ui::ImageView(ui::Image::named(kBannerImage), _topView);
    _ruleButton = new ui::Button(ui::Button::Type::Custom, _topView);
    _ruleButton->setImage(ui::Image::named(kRuleImage));
    _ruleButton->setImage(ui::Image::named(kRuleImage), ui::Control::kHighlighted);
    _ruleButton->addTarget(
        this, [this](ui::Control *) { ruleButtonAction(); }, ui::Control::kTouchUpInside);
    auto *table = new ui::TableView(ui::Rect(), ui::TableView::Style::Plain, view());
    table->setBackgroundColor(ui::Color::whiteColor());
    table->setSeparatorStyle(ui::TableView::SeparatorStyle::None);
    // The table is set before the base viewDidLoad runs, so whatever reads tableView() there gets
    // this one.
    setTableView(table);
    ZQListDataViewController::viewDidLoad();
    setBackArrow();
    setTitle(kTitle);
    // This has to come before the layout call below: the banner's stored measures are 0 until it
    // has run, and the table would then start at the top of the view.
    sizeBanner();
    viewDidLayoutSubviews();
}

// The banner takes four tenths of the screen's height; the picture keeps its proportions at
// that height and the total sits on it.
void IntegralViewController::sizeBanner()
{
    const ui::Size screen = ui::Screen::size();
    // Rounded down to a whole number: a screen 667 high gives 266.8 and so 266.
    const double e = std::floor(screen.height() * 0.4);
    const ui::Size picture = _integralBGImageView->image().size();
    // A picture without height counts as square, which avoids a division by zero. With a picture
    // of 750 by 500 the aspect is 1.5, and a banner of 266 makes it 399 wide.
    const double aspect = picture.height() > 0 ? picture.width() / picture.height() : 1;
    _integralBGImageViewHeight = e;
    _integralBGImageViewWidth = e * aspect;
    _topViewHeight = e;

    const double labelWidth
        = 0.65 * _integralBGImageViewWidth + (screen.height() <= kShortScreen ? 20 : 0);
    // On a short screen the large digits are taller than the label; it grows about its centre
    // so that they show whole (labels clip what they draw).
    const double digits = ui::Font::named(kIntegralTotalFont, kIntegralDigitsSize).lineHeight();
    const double height = std::max(e * 0.31, digits);
    // The label's share of the height cancels out, leaving e / 2 - 10: for a banner of 266 the
    // centre lies at 123. Taking half of the final height from it below lets the label grow
    // equally up and down.
    const double centreY = (e - e * 0.31) / 2 - 10 + e * 0.31 / 2;
    // The label is a child of the root view and not of the banner, so its frame is in the root
    // view's coordinates. It is added after the banner and therefore lies above it.
    _integralLabel = new CXCountDownLabel(
        ui::Rect(screen.width() * 0.25 + 5, centreY - height / 2, labelWidth, height), view());
    // Our labels shrink a single line only; with more lines the total wraps its unit under
    // it and the large digits are cut off on a short screen.
    _integralLabel->setAdjustsFontSizeToFitWidth(true);
    _integralLabel->setNumberOfLines(1);
}

void IntegralViewController::viewDidLayoutSubviews()
{
    ZQListDataViewController::viewDidLayoutSubviews();
    // A layout pass can come before viewDidLoad has made the banner; there is nothing to place
    // then, and the pointers used below would be null.
    if (!_topView)
        return;
    const ui::Rect bounds = view()->bounds();
    _topView->setFrame(ui::Rect(0, 0, bounds.width(), _topViewHeight));
    // Centres the picture even when it is wider than the view: with a view of 375 and a picture of
    // 399, x is -12 and the same amount hangs over on each side.
    _integralBGImageView->setFrame(ui::Rect((bounds.width() - _integralBGImageViewWidth) / 2, 0,
        _integralBGImageViewWidth, _integralBGImageViewHeight));
    _ruleButton->setFrame(
        ui::Rect(bounds.width() - kIntegralRuleSide - 5, 5, kIntegralRuleSide, kIntegralRuleSide));
    // The table takes what the banner leaves; the maximum keeps its height at 0 when the view is
    // lower than the banner.
    tableView()->setFrame(ui::Rect(
        0, _topViewHeight, bounds.width(), std::max(0.0, bounds.height() - _topViewHeight)));
}

ui::AttributedString IntegralViewController::getAttributedStringWithIntegral(
    const QString &integral)
{
    ui::TextAttributes unit;
    unit.font = ui::Font::named(kIntegralTotalFont, kIntegralUnitSize);
    unit.color = ui::Color::whiteColor();
    ui::AttributedString text(sys::format("%@分", integral), unit);
    ui::TextAttributes number;
    number.font = ui::Font::named(kIntegralTotalFont, kIntegralDigitsSize);
    // The small white style covers the whole text first, then the large font is laid over the
    // digits alone. For "120" the text is "120分", the range is the first three characters, and the
    // unit stays small.
    text.addAttributes(0, int(integral.size()), number);
    return text;
}

void IntegralViewController::finishLoading()
{
    const sys::Value additional = listData()->mAdditional();
    const QString total
        = NSDictionaryJsonObject::stringValueForKey(additional, kTotalKey, QString(""));
    // Stored before the label check, so the rule button gets its address even when there is no
    // label to count in.
    _integralRuleUrl
        = NSDictionaryJsonObject::stringValueForKey(additional, kRuleUrlKey, QString(""));
    if (!_integralLabel)
        return;
    // An empty or non-numeric total converts to 0. The text is rebuilt for every number reported,
    // because the range of large digits grows with it, from one character at 9 to two at 10.
    _integralLabel->setStartNumber(
        0, total.toLongLong(), [](CXCountDownLabel *label, qint64 current, bool) {
            label->setAttributedText(getAttributedStringWithIntegral(sys::format("%ld", current)));
        });
    _integralLabel->start();
}

ui::TableViewCell::SelectionStyle IntegralViewController::cellSelectionStyle(const ui::IndexPath &)
{
    return ui::TableViewCell::SelectionStyle::None;
}

void IntegralViewController::ruleButtonAction()
{
    ui::NavigationController *nav = navigationController();
    if (!nav)
        return;
    auto *page = new WebPageViewController();
    page->setTitle(kRuleTitle);
    // The address is the one stored by the latest finishLoading, and is empty until then.
    page->setUrlPath(_integralRuleUrl);
    nav->pushViewController(page, true);
}

double IntegralViewController::heightForRowAtIndexPath(
    ui::TableView *table, const ui::IndexPath &ip)
{
    // The fixed height is only for rows that hold point changes; in any other status the base
    // class decides.
    if (listData()->status() == ZQListData::kStatusHasItems)
        return kRowHeight;
    return ZQListDataViewController::heightForRowAtIndexPath(table, ip);
}

ui::View *IntegralViewController::viewForHeaderInSection(ui::TableView *table, int)
{
    auto *header = new ui::View(ui::Rect(0, 0, table->width(), kSectionHeight));
    header->setBackgroundColor(ui::Color::whiteColor());
    UIViewBorders::addBottomBorderWithHeight(
        header, 0.5, kIntegralLine, kIntegralLineInset, kIntegralLineInset, 0);
    // Centred by hand for the current width: in a table 375 wide, x is (375 - 100) / 2 = 137.5.
    // The two flexible margins keep it centred when the header is resized.
    auto *title
        = new ui::Label(ui::Rect((table->width() - 100) / 2, 0, 100, kSectionHeight), header);
    title->setAutoresizingMask(ui::View::kFlexibleLeftMargin | ui::View::kFlexibleRightMargin);
    title->setFont(ui::Font::system(17));
    title->setTextColor(kIntegralSectionText);
    title->setTextAlignment(ui::TextAlignment::Center);
    title->setText(kSectionTitle);
    return header;
}

ui::TableViewCell *IntegralViewController::cellForRowAtIndexPath(
    ui::TableView *table, const ui::IndexPath &ip)
{
    ui::TableViewCell *cell = ZQListDataViewController::cellForRowAtIndexPath(table, ip);
    // The cast gives null for a cell of another class, which is then returned as the base made it.
    // The line is set both ways, since a reused row keeps its earlier state.
    if (auto *row = qobject_cast<IntegralCell *>(cell))
        row->setBottomLineShown(listData()->status() == ZQListData::kStatusHasItems);
    return cell;
}

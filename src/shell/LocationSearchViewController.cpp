/*
 * Searches for an address by name and hands the chosen suggestion to the screen's opener. The
 * preset address, each edit of the field and the return key all go through baidumapSearchKey, and
 * answers come back through onGetSuggestionResult. Both write _suggestResult, which the table
 * methods read, so a change to it has to be followed by reloadData. Picking a row closes the
 * screen and then calls the locate block.
 */
#include "shell/LocationSearchViewController.h"

#include "framework/UIColorQMConstant.h"
#include "shell/BaiduLocationHelper.h"
#include "ui/Animation.h"
#include "ui/Button.h"
#include "ui/Font.h"
#include "ui/ImageView.h"
#include "ui/Keyboard.h"
#include "ui/Label.h"
#include "ui/NavigationController.h"
#include "ui/TableViewCell.h"

namespace {

constexpr double kLocationSearchFieldTop = 7;
constexpr double kLocationSearchFieldLeft = 10;
constexpr double kLocationSearchFieldRight = 50;
constexpr double kLocationSearchIconWidth = 30;
constexpr double kLocationSearchIconHeight = 15;

}  // namespace

LocationSearchViewController::LocationSearchViewController(QObject *parent)
    : BaseViewController(parent)
{ }

LocationSearchViewController::~LocationSearchViewController()
{
    // The base deletes the view after this body; a search field that still has the focus then
    // hides the keyboard, whose notification must not reach this half-destroyed screen.
    delete _keyboardContext.data();
    // The search object is a child of this screen and is deleted only later, by the QObject base.
    // Without this, an answer in between would reach a screen already taken apart. The pointer is
    // null when no search with text was ever made.
    if (_suggestSearch)
        _suggestSearch->setListener(nullptr, nullptr);
}

void LocationSearchViewController::viewDidLoad()
{
    BaseViewController::viewDidLoad();
    setTitle(kTitle);
    setBackArrow();
    // A child of the view made before the search field, so it dies with the view before the
    // field (subviews only ever move behind it when restacked): the keyboard hiding as the
    // focused field is deleted reaches no screen whose views are half destroyed.
    _keyboardContext = new QObject(view());
    buildSearchBar();
    buildSuggestionView();
    // Qt drops a connection when its context object is deleted, so deleting _keyboardContext is
    // what silences these calls.
    connect(&ui::Keyboard::shared(), &ui::Keyboard::notification, _keyboardContext,
        [this](const QString &name, const ui::KeyboardInfo &info) {
            keyboardNotification(name, info);
        });
    _searchTextField->setText(_address);
    // Comes after both views are built: the search reloads the table, and a refused search also
    // asks the field whether it has the focus.
    baidumapSearchKey(_address);
}

void LocationSearchViewController::buildSearchBar()
{
    const double width = view()->width();
    _searchBar = new ui::View(ui::Rect(0, 0, width, kBarHeight), view());
    _searchBar->setAutoresizingMask(ui::View::kFlexibleWidth);
    _searchBar->setBackgroundColor(UIColorQMConstant::zq_gray_300());

    // On a view 375 wide the field is 375 - 10 - 50 = 315 wide and ends at 325; the cancel button
    // takes the remaining 50 up to the right edge.
    const double fieldWidth = width - kLocationSearchFieldLeft - kLocationSearchFieldRight;
    _searchTextField = new ui::TextField(ui::Rect(kLocationSearchFieldLeft, kLocationSearchFieldTop,
                                             fieldWidth, kBarHeight - 2 * kLocationSearchFieldTop),
        _searchBar);
    _searchTextField->setPlaceholder(kPlaceholder);
    _searchTextField->setBackgroundColor(ui::Color::whiteColor());
    _searchTextField->setCornerRadius(2);
    _searchTextField->setTextColor(UIColorQMConstant::zq_gray_500());
    _searchTextField->setFont(ui::Font::system(14));
    _searchTextField->setClearButtonMode(ui::TextField::ViewMode::WhileEditing);
    _searchTextField->setReturnKeyType(ui::ReturnKeyType::Search);
    auto *icon = new ui::ImageView(ui::Image::named(kSearchImage));
    icon->setFrame(ui::Rect(0, 0, kLocationSearchIconWidth, kLocationSearchIconHeight));
    icon->setContentMode(ui::View::ContentMode::AspectFit);
    _searchTextField->setLeftView(icon);
    _searchTextField->setLeftViewMode(ui::TextField::ViewMode::Always);
    _searchTextField->setDelegate(this);
    _searchTextField->addTarget(
        this, [this](ui::Control *c) { textFieldDidChanged(c); }, ui::Control::kEditingChanged);

    auto *cancel = new ui::Button(ui::Button::Type::Custom, _searchBar);
    cancel->setFrame(ui::Rect(kLocationSearchFieldLeft + fieldWidth, 0,
        width - kLocationSearchFieldLeft - fieldWidth, kBarHeight));
    cancel->setTitle(kCancelTitle);
    cancel->setTitleColor(UIColorQMConstant::zq_gray_600());
    cancel->titleLabel()->setFont(ui::Font::system(14));
    cancel->addTarget(
        this, [this](ui::Control *c) { cancelBtnAction(c); }, ui::Control::kTouchUpInside);
}

void LocationSearchViewController::buildSuggestionView()
{
    const ui::Rect bounds = view()->bounds();
    _suggestionView
        = new ui::TableView(ui::Rect(0, kBarHeight, bounds.width(), bounds.height() - kBarHeight),
            ui::TableView::Style::Plain, view());
    _suggestionView->setAutoresizingMask(ui::View::kFlexibleWidth | ui::View::kFlexibleHeight);
    _suggestionView->setSeparatorInset(ui::EdgeInsets{0, 0, 0, 0});
    // An empty footer: no separators below the last row.
    _suggestionView->setTableFooterView(new ui::View());
    _suggestionView->setRowHeight(kRowHeight);
    _suggestionView->setDataSource(this);
    _suggestionView->setDelegate(this);
}

// Showing and hiding share one calculation: the table's top stays and its bottom edge goes to the
// keyboard's top. With the table's top at 44 and the keyboard's end frame starting at 400, the
// height becomes 356.
void LocationSearchViewController::keyboardNotification(
    const QString &name, const ui::KeyboardInfo &info)
{
    const bool show = name == QLatin1String(ui::Keyboard::kWillShowNotification);
    if (!show && name != QLatin1String(ui::Keyboard::kWillHideNotification))
        return;
    // The keyboard is shared by the whole program, so one raised while this screen is in no window
    // must not resize its table.
    if (!_suggestionView || !view()->window())
        return;
    // The keyboard's end frame in the view's coordinates (screen and window share their origin).
    const double keyboardTop = view()->convertRectFrom(info.endFrame, nullptr).top();
    QPointer<ui::TableView> table = _suggestionView;
    ui::animate(table, info.duration, [table, keyboardTop] {
        ui::Rect frame = table->frame();
        frame.setHeight(keyboardTop - frame.top());
        table->setFrame(frame);
    });
}

void LocationSearchViewController::baidumapSearchKey(const QString &keyword)
{
    // An empty keyword clears the list at once and never reaches the map service.
    if (keyword.isEmpty()) {
        _suggestResult.reset();
        _suggestionView->reloadData();
        return;
    }
    BaiduLocationHelper::shareInstance()->closeNowLocation();
    // Made on the first search with text and reused afterwards, so the listener is set just once.
    if (!_suggestSearch) {
        _suggestSearch = new vendor::SuggestionSearch(this);
        _suggestSearch->setListener(this, this);
    }
    if (!_suggestSearch->suggestionSearch(keyword)) {
        // Refused by the map service: treated as a failed answer.
        onGetSuggestionResult(-1, vendor::SuggestionResult());
    }
}

void LocationSearchViewController::textFieldDidChanged(QObject *)
{
    // Searches on each edit, without waiting for a pause in typing.
    baidumapSearchKey(_searchTextField->text());
}

bool LocationSearchViewController::textFieldShouldReturn(ui::TextField *field)
{
    // The focus is given up before the search, so a search the service refuses outright finds the
    // field without focus and leaves the rows in place.
    field->resignFirstResponder();
    baidumapSearchKey(field->text());
    return true;
}

void LocationSearchViewController::cancelBtnAction(QObject *)
{
    // Ends editing only: the screen stays open, and the text and the suggestions are kept.
    _searchTextField->resignFirstResponder();
}

void LocationSearchViewController::onGetSuggestionResult(
    int errorCode, const vendor::SuggestionResult &result)
{
    // A good answer replaces the list. A failure empties it only while the user is still typing;
    // after the field lost the focus, the last suggestions stay available to pick from.
    if (errorCode == vendor::MapSearchNoError)
        _suggestResult = result;
    else if (_searchTextField->isFirstResponder())
        _suggestResult.reset();
    _suggestionView->reloadData();
}

int LocationSearchViewController::numberOfRowsInSection(ui::TableView *, int)
{
    // keyList alone sets the number of rows. The other lists may be shorter, which is why they are
    // read with value(), giving an empty default beyond their end.
    return _suggestResult ? int(_suggestResult->keyList.size()) : 0;
}

double LocationSearchViewController::heightForRowAtIndexPath(ui::TableView *, const ui::IndexPath &)
{
    return kRowHeight;
}

ui::TableViewCell *LocationSearchViewController::cellForRowAtIndexPath(
    ui::TableView *tableView, const ui::IndexPath &indexPath)
{
    ui::TableViewCell *cell = tableView->dequeueReusableCellWithIdentifier(kCellIdentifier);
    if (!cell)
        cell = new ui::TableViewCell(ui::TableViewCell::Style::Subtitle, kCellIdentifier);
    const int row = indexPath.row;
    // Rows exist only while _suggestResult holds a value, since the count is 0 without one. This
    // relies on the table being reloaded after each reset.
    const vendor::SuggestionResult &r = *_suggestResult;
    // Texts and colours are set on reused cells too, because a dequeued cell still carries those
    // of its earlier row.
    cell->textLabel()->setText(r.keyList.value(row));
    cell->textLabel()->setTextColor(ui::Color::black());
    // City and district are joined without a separator: "北京市" and "海淀区" show as "北京市海淀区". If one
    // is missing, the other stands alone.
    cell->detailTextLabel()->setText(r.cityList.value(row) + r.districtList.value(row));
    cell->detailTextLabel()->setTextColor(UIColorQMConstant::zq_gray_400());
    cell->setBackgroundColor(ui::Color::whiteColor());
    return cell;
}

void LocationSearchViewController::didSelectRowAtIndexPath(
    ui::TableView *, const ui::IndexPath &indexPath)
{
    if (!_suggestResult)
        return;
    const int row = indexPath.row;
    const vendor::SuggestionResult &r = *_suggestResult;
    // A row without a coordinate cannot be picked, as the block would get a default position. With
    // 5 names and 4 points, the fifth row is listed but a tap on it does nothing. A missing city
    // or district is accepted and passed on empty.
    if (row < 0 || row >= r.keyList.size() || row >= r.ptList.size())
        return;
    const QString name = r.keyList.value(row);
    const QString city = r.cityList.value(row);
    const QString district = r.districtList.value(row);
    const vendor::Coordinate coordinate = r.ptList.value(row);
    _searchTextField->setText(name);
    _searchTextField->resignFirstResponder();
    // Closed first, so the opener's map moves while it is on top again.
    const LocateBlock block = _locateBlock;
    // From here on only local copies are used, so the block still gets whole values if closing the
    // screen destroys it. Without a navigation controller the screen stays and the block still
    // runs.
    if (ui::NavigationController *nav = navigationController())
        nav->popViewController(true);
    if (block)
        block(name, city, district, coordinate);
}

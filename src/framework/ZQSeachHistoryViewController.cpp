/*
 * Lets the user type a search or pick an earlier one and hands the keyword to _selectBlock.
 * Loading the view builds the search bar, reads the history for _searchType and sets up the table
 * from it. The bar is put into the navigation bar on each appearance and taken out on each
 * disappearance, and the keyboard observer follows the same rhythm. A typed search and a tapped
 * row both end in finishWithKeyword, which reports first and then dismisses; cancel dismisses
 * without a report.
 */
#include "framework/ZQSeachHistoryViewController.h"

#include "framework/HistoryTableViewCell.h"
#include "framework/SearchHistoryManager.h"
#include "framework/UIColorQMConstant.h"

#include "sys/NotificationCenter.h"
#include "ui/Button.h"
#include "ui/Keyboard.h"
#include "ui/Label.h"
#include "ui/NavigationBar.h"
#include "ui/NavigationController.h"
#include "ui/NavigationItem.h"
#include "ui/Screen.h"

#include <QRegularExpression>

namespace {
constexpr double kHistoryHeadingLeft = 15;
constexpr double kHistoryHeadingTop = 16;
constexpr double kHistoryHeadingWidth = 200;
constexpr double kHistoryHeadingHeight = 14;
constexpr double kHistoryHeadingFontSize = 13;
constexpr double kHistoryClearFontSize = 14;
constexpr double kHistoryBarFontSize = 14;

// The keyboard's height from the end frame of its notice ("{{x, y}, {w, h}}"); 0 without one.
double historyKeyboardHeight(const sys::Notification &notification)
{
    // The one captured group is the last number, the height: "{{0, 451}, {375, 216}}" gives 216.
    // Text of another shape, or a notice without the entry, does not match and gives 0. The
    // expression is static so that it is compiled once.
    static const QRegularExpression rect(QStringLiteral(
        R"(^\s*\{\s*\{\s*[-0-9.eE]+\s*,\s*[-0-9.eE]+\s*\}\s*,\s*\{\s*[-0-9.eE]+\s*,\s*([-0-9.eE]+)\s*\}\s*\}\s*$)"));
    const QRegularExpressionMatch m
        = rect.match(notification.userInfo[ui::Keyboard::kFrameEndKey].toString());
    return m.hasMatch() ? m.captured(1).toDouble() : 0;
}
}  // namespace

ZQSeachHistoryViewController::ZQSeachHistoryViewController(QObject *parent)
    : BaseViewController(parent)
{ }

ZQSeachHistoryViewController::~ZQSeachHistoryViewController()
{
    // The keyboard callback captures this controller, so it must not stay registered after the
    // controller is gone.
    sys::NotificationCenter::defaultCenter().removeObserver(this);
    // The bar is ours even while the navigation bar shows it.
    delete _searchBar.data();
}

void ZQSeachHistoryViewController::setKeyword(const QString &keyword)
{
    // Stored even before the bar exists; setUpSearchBar then copies it into the new bar. The
    // search style works the same way.
    _keyword = keyword;
    if (_searchBar)
        _searchBar->setText(keyword);
}

void ZQSeachHistoryViewController::setSearchStyle(unsigned int searchStyle)
{
    _searchStyle = searchStyle;
    if (_searchBar)
        _searchBar->setSearchStyle(searchStyle);
}

void ZQSeachHistoryViewController::viewDidLoad()
{
    BaseViewController::viewDidLoad();
    setBackArrow();
    setUpSearchBar();
    // The history has to be read before setUpTableView, which decides from it whether the table is
    // hidden or gets the clear button. Clearing and saving use the same _searchType, so they act
    // on the list shown here.
    _hisKeyArray = SearchHistoryManager::shareInstance()->getSearchHistoryWithStyle(_searchType);
    setUpTableView();
}

ui::Rect ZQSeachHistoryViewController::searchBarFrame()
{
    // The bar's own strip below the status bar, where the platform's bar bounds begin.
    if (ui::NavigationController *nav = navigationController()) {
        ui::NavigationBar *bar = nav->navigationBar();
        return ui::Rect(0, bar->statusBarInset(), bar->width(), ui::NavigationBar::kBarHeight);
    }
    // Without a navigation controller the strip is built from the fixed bar heights and the width
    // of the screen.
    return ui::Rect(0, ui::NavigationBar::kStatusBarHeight, ui::Screen::size().width(),
        ui::NavigationBar::kBarHeight);
}

void ZQSeachHistoryViewController::setUpSearchBar()
{
    // The bar is made without a superview and waits for viewWillAppear to place it.
    _searchBar = new SearchBar(searchBarFrame(), ui::EdgeInsets{0, kSearchBarLeftInset, 0, 0});
    _searchBar->setBackgroundColor(ui::Color::clear());
    // Only type 0 asks for order words here, although every type but 1 reads the order history.
    _searchBar->setPlaceholder(
        QString::fromUtf8(_searchType != 0 ? kCoursePlaceholder : kOrderPlaceholder));
    _searchBar->textField()->setFont(ui::Font::system(kHistoryBarFontSize));
    _searchBar->textField()->setTextColor(UIColorQMConstant::zq_gray_500());
    _searchBar->setClipsToBounds(false);
    _searchBar->setDelegate(this);
    _searchBar->setIsHistory(true);
    _searchBar->setSearchStyle(_searchStyle);
    _searchBar->setSearchType(_searchType);
    _searchBar->setText(_keyword);
}

void ZQSeachHistoryViewController::setUpTableView()
{
    ui::View *root = view();
    _tableView = new ui::TableView(ui::Rect(0, 0, root->width(), root->height() - kTableBottomGap),
        ui::TableView::Style::Grouped, root);
    _tableView->setBackgroundColor(UIColorQMConstant::zq_gray_100());
    _tableView->setDelegate(this);
    _tableView->setDataSource(this);
    _tableView->setSeparatorStyle(ui::TableView::SeparatorStyle::None);
    _tableView->setBackgroundView(nullptr);
    // With no history the table stays hidden, so neither the empty list nor a clear button shows.
    // The state is chosen once, while the view loads.
    if (_hisKeyArray.isEmpty())
        _tableView->setHidden(true);
    else
        _tableView->setTableFooterView(makeFootView());
}

ui::View *ZQSeachHistoryViewController::makeFootView()
{
    // The footer is built on the first call and handed back as it is while _footView still points
    // to it.
    if (_footView)
        return _footView;
    _footView = new ui::View(ui::Rect(0, 0, view()->width(), kClearButtonHeight));
    _footView->setBackgroundColor(ui::Color::whiteColor());
    auto *button = new ui::Button(ui::Button::Type::Custom, _footView);
    button->setFrame(_footView->bounds());
    button->setTitle(QString::fromUtf8(kClearTitle));
    button->setTitleColor(UIColorQMConstant::zq_gray_400());
    button->titleLabel()->setFont(ui::Font::system(kHistoryClearFontSize));
    button->addTarget(
        this, [this](ui::Control *) { clearHistory(); }, ui::Control::kTouchUpInside);
    return _footView;
}

void ZQSeachHistoryViewController::viewWillAppear(bool animated)
{
    BaseViewController::viewWillAppear(animated);
    // Needed on each appearance, not just the first, because viewWillDisappear takes the bar out
    // again.
    if (ui::NavigationController *nav = navigationController())
        nav->navigationBar()->addSubview(_searchBar);
    // Registered here and removed in viewWillDisappear, so the table is not resized for a keyboard
    // that another screen brings up, and repeated appearances do not pile up observers.
    sys::NotificationCenter::defaultCenter().addObserver(this,
        QString::fromLatin1(ui::Keyboard::kWillShowNotification), nullptr,
        [this](const sys::Notification &n) { keyboardWillShow(n); });
}

void ZQSeachHistoryViewController::viewDidAppear(bool animated)
{
    BaseViewController::viewDidAppear(animated);
    // Editing starts once the bar is on screen, so the keyboard comes up with the screen.
    _searchBar->becomeFirstResponder();
}

void ZQSeachHistoryViewController::viewWillDisappear(bool animated)
{
    BaseViewController::viewWillDisappear(animated);
    sys::NotificationCenter::defaultCenter().removeObserver(
        this, QString::fromLatin1(ui::Keyboard::kWillShowNotification));
    // The navigation bar is shared with the other screens of the stack, so a search bar left in it
    // would stay on top of the next one.
    _searchBar->removeFromSuperview();
}

void ZQSeachHistoryViewController::keyboardWillShow(const sys::Notification &notification)
{
    if (!_tableView)
        return;
    const double keyboard = historyKeyboardHeight(notification);
    // Ends the table at the keyboard's top edge so that the last rows can be reached: a view 667
    // high and a keyboard of 216 leave 451. A height of 0 gives the table the whole view.
    _tableView->setFrame(ui::Rect(0, 0, _tableView->width(), view()->height() - keyboard));
}

void ZQSeachHistoryViewController::clearHistory()
{
    SearchHistoryManager::shareInstance()->clearWithStyle(_searchType);
    // The array is emptied before the reload, since the row count and the heading are both taken
    // from it: the reload then finds no rows and a blank heading. The footer goes too, as there is
    // nothing left to clear.
    _hisKeyArray.clear();
    _tableView->setTableFooterView(nullptr);
    _tableView->reloadData();
}

void ZQSeachHistoryViewController::finishWithKeyword(const QString &keyword)
{
    // The callback may destroy this controller, for example by replacing the screen. The guarded
    // pointer turns null in that case and the dismissal is skipped.
    QPointer<ZQSeachHistoryViewController> self = this;
    if (_selectBlock)
        _selectBlock(keyword, _searchStyle, true);
    if (self)
        dismissViewController(false);
}

bool ZQSeachHistoryViewController::searchBarSearchButtonClicked(SearchBar *searchBar)
{
    _keyword = searchBar->text();
    auto model = std::make_shared<SearchHistoryModel>();
    model->setName(_keyword);
    // Saved before finishing, because the controller may be gone when finishWithKeyword returns.
    // For the same reason no member is used after that call.
    SearchHistoryManager::shareInstance()->insertSearchHistory(model, _searchType);
    finishWithKeyword(_keyword);
    return true;
}

void ZQSeachHistoryViewController::searchBarCancelButtonClicked(SearchBar *)
{
    // Leaves without calling _selectBlock and without adding to the history.
    dismissViewController(false);
}

void ZQSeachHistoryViewController::selectedScopeDidChange(SearchBar *, unsigned int searchStyle)
{
    // Keeps the style picked in the bar, so that finishWithKeyword reports it along with the
    // keyword.
    setSearchStyle(searchStyle);
}

int ZQSeachHistoryViewController::numberOfRowsInSection(ui::TableView *, int)
{
    return int(_hisKeyArray.size());
}

ui::TableViewCell *ZQSeachHistoryViewController::cellForRowAtIndexPath(
    ui::TableView *table, const ui::IndexPath &ip)
{
    const QString identifier = QString::fromLatin1(HistoryTableViewCell::kReuseIdentifier);
    auto *cell
        = static_cast<HistoryTableViewCell *>(table->dequeueReusableCellWithIdentifier(identifier));
    // No cell class is registered for the table, so the queue may have nothing to give and the
    // cell is made here. The cast above relies on this method putting no other type under the
    // identifier.
    if (!cell)
        cell = new HistoryTableViewCell(ui::TableViewCell::Style::Default, identifier);
    cell->setSelectionStyle(ui::TableViewCell::SelectionStyle::Gray);
    cell->setData(_hisKeyArray.value(ip.row));
    return cell;
}

double ZQSeachHistoryViewController::heightForRowAtIndexPath(ui::TableView *, const ui::IndexPath &)
{
    return HistoryTableViewCell::kRowHeight;
}

double ZQSeachHistoryViewController::heightForHeaderInSection(ui::TableView *, int)
{
    return kHeaderHeight;
}

double ZQSeachHistoryViewController::heightForFooterInSection(ui::TableView *, int)
{
    return kFooterHeight;
}

ui::View *ZQSeachHistoryViewController::viewForHeaderInSection(ui::TableView *, int)
{
    // A new view is made for each request, and _headerView points to the latest one.
    _headerView = new ui::View(ui::Rect(0, 0, view()->width(), kHeaderHeight));
    _headerView->setBackgroundColor(ui::Color::clear());
    auto *label = new ui::Label(ui::Rect(kHistoryHeadingLeft, kHistoryHeadingTop,
                                    kHistoryHeadingWidth, kHistoryHeadingHeight),
        _headerView);
    label->setTextAlignment(ui::TextAlignment::Left);
    label->setTextColor(UIColorQMConstant::zq_gray_500());
    label->setFont(ui::Font::system(kHistoryHeadingFontSize));
    // The heading is blank when there is no history, which is how it vanishes after clearHistory
    // reloads the table.
    label->setText(_hisKeyArray.isEmpty() ? QString() : QString::fromUtf8(kHistoryTitle));
    return _headerView;
}

void ZQSeachHistoryViewController::didSelectRowAtIndexPath(ui::TableView *, const ui::IndexPath &ip)
{
    const SearchHistoryModelPtr model = _hisKeyArray.value(ip.row);
    // value() gives a null model for a row outside the array, and such a tap is ignored.
    if (!model)
        return;
    _keyword = model->name();
    if (_searchBar)
        _searchBar->setText(_keyword);
    // Unlike a typed search, a picked row is not inserted into the history again.
    finishWithKeyword(_keyword);
}

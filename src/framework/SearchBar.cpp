/*
 * Builds a search bar from a field holding a type button, a dividing line and a text input, with a
 * cancel button that fades in, and turns their events into delegate calls. Both constructors lead
 * to setUpView, which creates the subviews; layoutTextField then fits the input to the width the
 * type button leaves. A tap on the type button opens a drop-down of rows built for the current
 * search type. The picked row comes back through selected, which stores its key as the search
 * style before telling the delegate.
 */
#include "framework/SearchBar.h"

#include "framework/HomeLocateView.h"
#include "framework/UIColorQMConstant.h"

#include "api/NSDictionaryJsonObject.h"
#include "ui/Animation.h"
#include "ui/Application.h"
#include "ui/Button.h"
#include "ui/Image.h"
#include "ui/ImageView.h"
#include "ui/Label.h"
#include "ui/Window.h"

namespace {
constexpr double kSearchBarBorderWidth = 0.5;
constexpr double kSearchBarCornerRadius = 2;
constexpr double kSearchBarLineWidth = 0.5;
constexpr double kSearchBarFontSize = 14;
constexpr double kSearchIconWidth = 31;
constexpr double kSearchIconHeight = 16;
// The history layout leaves this much beside the "取消" button at the right edge.
constexpr double kSearchBarHistoryGap = 6;
// The drop-down hangs from the type button's bottom edge, overlapping it slightly.
constexpr double kSearchBarListLift = 2;

sys::DictionaryPtr searchBarRow(const char *key, const char *name)
{
    return sys::Dictionary::create({{QStringLiteral("key"), QString::fromLatin1(key)},
        {QStringLiteral("name"), QString::fromUtf8(name)}});
}

// The type rows in the order all, class courses, one-to-one.
sys::ArrayPtr searchBarCategoryRows(unsigned int searchType)
{
    // Both lists use the same keys, 0, 12 and 11, and differ only in the names, so a chosen style
    // stays valid when the search type changes.
    sys::ArrayPtr rows = sys::Array::create();
    if (searchType == 1) {
        rows->append(searchBarRow("0", "所有课型"));
        rows->append(searchBarRow("12", "班课课型"));
        rows->append(searchBarRow("11", "1对1课型"));
    } else {
        rows->append(searchBarRow("0", "所有订单"));
        rows->append(searchBarRow("12", "班课订单"));
        rows->append(searchBarRow("11", "1对1订单"));
    }
    return rows;
}
}  // namespace

SearchBar::SearchBar(const ui::Rect &frame, ui::View *superview)
    : SearchBar(frame, ui::EdgeInsets{}, superview)
{ }

// The insets and the original frame are stored before setUpView runs because it reads both.
SearchBar::SearchBar(const ui::Rect &frame, const ui::EdgeInsets &edgeInsets, ui::View *superview)
    : ui::View(frame, superview), _edgeInsets(edgeInsets), _originRect(frame)
{
    setUpView();
}

SearchBar::~SearchBar()
{
    // The list lives in the key window, not in the bar: it must not outlast its bar.
    dismissListView();
}

void SearchBar::setUpView()
{
    setClipsToBounds(true);
    const double w = width();
    const double h = height();

    // A bar 320 wide and 44 high gets a field at x 10 and y (44 - 30) / 2 = 7, with a width of 320
    // - 2 * 10 = 300.
    _contentView = new ui::View(
        ui::Rect(kFieldLeft, (h - kFieldHeight) / 2, w - 2 * kFieldLeft, kFieldHeight), this);
    _contentView->setAutoresizingMask(ui::View::kFlexibleWidth);
    _contentView->setBackgroundColor(ui::Color::whiteColor());
    _contentView->setBorderWidth(kSearchBarBorderWidth);
    _contentView->setBorderColor(UIColorQMConstant::zq_gray_300());
    _contentView->setCornerRadius(kSearchBarCornerRadius);
    _contentView->setClipsToBounds(true);

    _locateView = new HomeLocateView(ui::Rect(0, 0, 0, kFieldHeight), _contentView);
    _locateView->addTarget(
        this, [this](ui::Control *) { selectSearchCategory(); }, ui::Control::kTouchUpInside);

    _verticalLine = new ui::View(
        ui::Rect(_locateView->frame().right(), 0, kSearchBarLineWidth, kFieldHeight), _contentView);
    _verticalLine->setBackgroundColor(UIColorQMConstant::zq_gray_300());

    _textField = new ui::TextField(ui::Rect(), _contentView);
    _textField->setPlaceholder(QString::fromUtf8(kDefaultPlaceholder));
    // Must follow setPlaceholder, since it reads that text back to build the coloured version.
    applyPlaceholderColor();
    _textField->setContentVerticalAlignment(ui::Control::VerticalAlignment::Center);
    _textField->setFont(ui::Font::system(kSearchBarFontSize));
    _textField->setAutocapitalizationType(ui::AutocapitalizationType::None);
    _textField->setClearButtonMode(ui::TextField::ViewMode::WhileEditing);
    _searchIconView = new ui::ImageView(ui::Image::named(QString::fromLatin1(kSearchIconImage)));
    _searchIconView->setFrame(ui::Rect(0, 0, kSearchIconWidth, kSearchIconHeight));
    _searchIconView->setContentMode(ui::View::ContentMode::Center);
    _textField->setLeftView(_searchIconView);
    _textField->setLeftViewMode(ui::TextField::ViewMode::Always);
    _textField->setReturnKeyType(ui::ReturnKeyType::Search);
    _textField->setCornerRadius(kSearchBarCornerRadius);
    _textField->setDelegate(this);
    // The delegate is looked up at each edit, because it is held weakly and may be replaced or
    // gone by then.
    _textField->addTarget(
        this,
        [this](ui::Control *) {
            if (SearchBarDelegate *d = _delegate.get())
                d->textDidChange(this, _textField->text());
        },
        ui::Control::kEditingChanged);
    layoutTextField();

    const ui::Rect field = _contentView->frame();
    _clearButton = new ui::Button(ui::Button::Type::Custom, this);
    _clearButton->setFrame(ui::Rect(field.right(), field.y(), _clearBtnWidth, field.height()));
    _clearButton->setTitle(QString::fromUtf8(kCancelTitle));
    _clearButton->titleLabel()->setFont(ui::Font::system(kSearchBarFontSize));
    _clearButton->setTitleColor(UIColorQMConstant::zq_orange());
    _clearButton->setTitleColor(ui::Color::lightGray(), ui::Control::kHighlighted);
    _clearButton->setBackgroundColor(ui::Color::clear());
    _clearButton->setAlpha(0);
    _clearButton->addTarget(
        this, [this](ui::Control *) { clearBtnAction(); }, ui::Control::kTouchUpInside);

    // The subviews were sized for the full frame. Shrinking the bar only now lets the flexible
    // width narrow the field with it, and the input is then fitted to the new width.
    if (!_edgeInsets.isZero()) {
        setFrame(ui::insetRect(_originRect, _edgeInsets));
        layoutTextField();
    }
}

// Starts the input at the type button's right edge and gives it the rest of the field: with a
// button 80 wide in a field of 300, it gets x 80 and width 220. Call it after any change to either
// width.
void SearchBar::layoutTextField()
{
    if (!_textField || !_contentView || !_locateView)
        return;
    const double left = _locateView->frame().right();
    _verticalLine->setFrame(ui::Rect(left, 0, kSearchBarLineWidth, kFieldHeight));
    _textField->setFrame(ui::Rect(left, 0, _contentView->width() - left, kFieldHeight));
}

void SearchBar::layoutSubviews()
{
    ui::View::layoutSubviews();
    layoutTextField();
}

// Rebuilds the placeholder as attributed text in the bar's colour. If the plain placeholder reads
// empty, the wording is taken from the attributed one, so repeated calls do not lose it.
void SearchBar::applyPlaceholderColor()
{
    QString text = _textField->placeholder();
    if (text.isEmpty() && _textField->attributedPlaceholder())
        text = _textField->attributedPlaceholder()->text();
    ui::TextAttributes attributes;
    attributes.color = placeholderColor();
    _textField->setAttributedPlaceholder(ui::AttributedString(text, attributes));
}

void SearchBar::setPlaceholder(const QString &placeholder)
{
    _textField->setPlaceholder(placeholder);
    applyPlaceholderColor();
}

QString SearchBar::text() const
{
    return _textField->text();
}

void SearchBar::setText(const QString &text)
{
    _textField->setText(text);
}

// The type button gets the new key before the layout runs, since its right edge decides where the
// input starts. The delegate is not told here, so setting a style from code sends no
// selectedScopeDidChange.
void SearchBar::setSearchStyle(unsigned int searchStyle)
{
    _searchStyle = searchStyle;
    _locateView->setSearchCategory(searchStyle);
    layoutTextField();
}

void SearchBar::setIsHistory(bool isHistory)
{
    _isHistory = isHistory;
    updateBar();
}

// Only switching history on changes the layout; with the flag off this returns at once and the
// frames stay as they are.
void SearchBar::updateBar()
{
    if (!_isHistory)
        return;
    applyPlaceholderColor();
    auto relayout = [this] {
        // History mode spreads over the whole frame the bar was made with.
        if (!_edgeInsets.isZero())
            setFrame(_originRect);
        // With a bar 320 wide and the default button width of 44, the field is 320 - 6 - 44 - 10 =
        // 260 wide and ends at x 270. The button then covers 270 to 314, leaving 6 free.
        const double w = width();
        _contentView->setFrame(ui::Rect(kFieldLeft, (height() - kFieldHeight) / 2,
            w - kSearchBarHistoryGap - _clearBtnWidth - kFieldLeft, kFieldHeight));
        layoutTextField();
        const ui::Rect field = _contentView->frame();
        _clearButton->setFrame(ui::Rect(field.right(), field.y(), _clearBtnWidth, field.height()));
    };
    if (_frameAnimated) {
        ui::AnimationOptions options;
        options.duration = _animationTime;
        options.beginFromCurrentState = true;
        ui::animate(this, options, relayout);
    } else {
        relayout();
    }
    // The fade is animated even when the frame change is not.
    showCancelButton(true);
}

bool SearchBar::becomeFirstResponder()
{
    return _textField->becomeFirstResponder();
}

bool SearchBar::resignFirstResponder()
{
    return _textField->resignFirstResponder();
}

void SearchBar::setShowsCancelButton(bool shows, bool animated)
{
    if (shows)
        showCancelButton(animated);
    else
        hideCancelButton(animated);
}

void SearchBar::showCancelButton(bool animated)
{
    setCancelAlpha(1, animated);
}

void SearchBar::hideCancelButton(bool animated)
{
    setCancelAlpha(0, animated);
}

void SearchBar::setCancelAlpha(double alpha, bool animated)
{
    // The animation block holds the button weakly and checks it, so it does nothing if the button
    // has been deleted by the time it runs.
    QPointer<ui::Button> button = _clearButton;
    if (!animated) {
        button->setAlpha(alpha);
        return;
    }
    ui::animate(this, _animationTime, [button, alpha] {
        if (button)
            button->setAlpha(alpha);
    });
}

void SearchBar::clearBtnAction()
{
    if (SearchBarDelegate *d = _delegate.get())
        d->searchBarCancelButtonClicked(this);
}

// Closes a list that is still open before _listView is overwritten, as the bar would otherwise
// lose track of it. The rows are rebuilt on each tap, which is when a changed search type takes
// effect.
void SearchBar::selectSearchCategory()
{
    dismissListView();
    _categroyArray = searchBarCategoryRows(_searchType);
    ui::Window *keyWindow = ui::Application::shared().keyWindow();
    if (!keyWindow)
        keyWindow = window();
    // The list is placed in window coordinates, so the button's lower left corner is converted
    // first. For a button 30 high, the point is y 30 - 2 = 28 in the button's own space.
    const ui::Point corner = _locateView->convertPointTo(
        ui::Point(0, _locateView->height() - kSearchBarListLift), keyWindow);
    _listView = new ShowDataListStyleView(
        ui::Rect(corner.x(), corner.y(), kListWidth, kListHeight), kListCorner);
    _listView->setDataArray(_categroyArray);
    _listView->setDelegate(this);
    _listView->show();
}

void SearchBar::dismissListView()
{
    if (_listView)
        _listView->dissmiss();
}

void SearchBar::selected(ShowDataListStyleView *view, const ui::IndexPath &indexPath)
{
    Q_UNUSED(view);
    // The row is checked against the array the list was filled from, so an index outside it
    // changes nothing and tells nobody.
    if (!_categroyArray || indexPath.row < 0 || indexPath.row >= int(_categroyArray->count()))
        return;
    const QString key = NSDictionaryJsonObject::stringValueForKey(
        _categroyArray->at(indexPath.row), QStringLiteral("key"), {});
    // The text "12" becomes 12; text that is not a number becomes 0, the key for all types. The
    // style is set before the delegate call, so searchStyle() already gives the new value there.
    setSearchStyle(key.toUInt());
    if (SearchBarDelegate *d = _delegate.get())
        d->selectedScopeDidChange(this, _searchStyle);
}

// With no delegate set, editing may begin, and likewise end and change text in the methods below.
bool SearchBar::textFieldShouldBeginEditing(ui::TextField *)
{
    SearchBarDelegate *d = _delegate.get();
    return !d || d->searchBarShouldBeginEditing(this);
}

// Ending the edit does not hide the cancel button again; that is left to the owner, through
// hideCancelButton or setShowsCancelButton.
void SearchBar::textFieldDidBeginEditing(ui::TextField *)
{
    applyPlaceholderColor();
    showCancelButton(true);
    if (SearchBarDelegate *d = _delegate.get())
        d->searchBarTextDidBeginEditing(this);
}

bool SearchBar::textFieldShouldEndEditing(ui::TextField *)
{
    SearchBarDelegate *d = _delegate.get();
    return !d || d->searchBarShouldEndEditing(this);
}

void SearchBar::textFieldDidEndEditing(ui::TextField *)
{
    // The drop-down sits outside the bar, so it is closed explicitly when editing ends, before the
    // delegate can react.
    dismissListView();
    if (SearchBarDelegate *d = _delegate.get())
        d->searchBarTextDidEndEditing(this);
}

bool SearchBar::shouldChangeCharactersInRange(
    ui::TextField *, const ui::TextRange &range, const QString &replacement)
{
    SearchBarDelegate *d = _delegate.get();
    return !d || d->shouldChangeTextInRange(this, range, replacement);
}

// Unlike the other questions, this one answers false when there is no delegate.
bool SearchBar::textFieldShouldReturn(ui::TextField *)
{
    SearchBarDelegate *d = _delegate.get();
    return d && d->searchBarSearchButtonClicked(this);
}

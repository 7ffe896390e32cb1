/*
 * Draws a search bar that wraps a text field and an optional cancel button, and reports what
 * happens in them in two ways. Text, focus and look requests are forwarded to the field, which
 * holds the text itself. Field events come back through a private adapter or a control target.
 * Each notification goes first to the bar's delegate, if there is one, and then out as a Qt
 * signal, provided the bar still exists.
 */
#include "ui/SearchBar.h"

#include "ui/Button.h"
#include "ui/Label.h"
#include "ui/TextField.h"

#include <QPainter>
#include <QPainterPath>

namespace ui {

namespace {

constexpr double kSearchBarFieldHeight = 28;
constexpr double kSearchBarMargin = 8;
constexpr double kSearchBarCancelWidth = 44;
constexpr double kSearchBarGlassWidth = 26;

// The magnifier drawn at the field's leading edge.
class SearchBarGlass final : public View {
public:
    explicit SearchBarGlass(View *superview) : View(Rect(0, 0, kSearchBarGlassWidth, 28), superview)
    {
        setUserInteractionEnabled(false);
    }

protected:
    void draw(QPainter &painter, const Rect &) override
    {
        painter.save();
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(QPen(QColor(142, 142, 147), 1.5));
        // With a height of 28, cy is 14: the lens is centred at (12, 13) with radius 5, and the
        // handle starts at (15.5, 16.5), right on its lower right edge.
        const double cy = height() / 2;
        painter.drawEllipse(QPointF(12, cy - 1), 5, 5);
        painter.drawLine(QPointF(15.5, cy + 2.5), QPointF(19, cy + 6));
        painter.restore();
    }
};

}  // namespace

// Translates the field's delegate calls into the bar's own. It holds a plain pointer to the bar
// that owns it, so it must not be called once the bar is gone.
class SearchBar::FieldDelegate final : public TextFieldDelegate {
public:
    explicit FieldDelegate(SearchBar *bar) : _bar(bar) { }
    bool textFieldShouldBeginEditing(TextField *) override
    {
        // Without a delegate, editing is allowed.
        return !_bar->_delegate || _bar->_delegate->searchBarShouldBeginEditing(_bar);
    }
    void textFieldDidBeginEditing(TextField *) override
    {
        // The delegate's handler may delete the bar, and this adapter with it. The guard is
        // therefore a local QPointer, and `_bar` is not read again after the call.
        QPointer<SearchBar> bar(_bar);
        if (_bar->_delegate)
            _bar->_delegate->searchBarTextDidBeginEditing(_bar);
        if (bar)
            Q_EMIT bar->editingBegan();
    }
    void textFieldDidEndEditing(TextField *) override
    {
        QPointer<SearchBar> bar(_bar);
        if (_bar->_delegate)
            _bar->_delegate->searchBarTextDidEndEditing(_bar);
        if (bar)
            Q_EMIT bar->editingEnded();
    }
    bool textFieldShouldReturn(TextField *) override
    {
        QPointer<SearchBar> bar(_bar);
        if (_bar->_delegate)
            _bar->_delegate->searchBarSearchButtonClicked(_bar);
        if (bar)
            Q_EMIT bar->searchButtonClicked();
        return false;
    }

private:
    SearchBar *_bar;
};

// An empty frame keeps its origin but takes a default size, 320 wide.
SearchBar::SearchBar(const Rect &frame, View *superview)
    : View(frame.isEmpty() ? Rect(frame.x(), frame.y(), 320, kDefaultHeight) : frame, superview),
      _fieldDelegate(std::make_unique<FieldDelegate>(this))
{
    _field = new TextField(Rect(), this);
    _field->setFont(Font::system(14));
    _field->setBackgroundColor(Color::whiteColor());
    _field->setCornerRadius(5);
    _field->setClipsToBounds(true);
    _field->setReturnKeyType(ReturnKeyType::Search);
    _field->setDelegate(_fieldDelegate.get());
    _glass = new SearchBarGlass(nullptr);
    _field->setLeftView(_glass);
    _field->setLeftViewMode(TextField::ViewMode::Always);
    _field->addTarget(
        this, [this](Control *) { fieldChanged(); }, Control::kEditingChanged);

    _cancel = new Button(Button::Type::Custom, this);
    _cancel->setTitle(QStringLiteral("取消"));
    _cancel->titleLabel()->setFont(Font::system(15));
    _cancel->setHidden(true);
    _cancel->addTarget(
        this, [this](Control *) { cancelTapped(); }, Control::kTouchUpInside);
    // Gives the new button its first title colour.
    tintColorDidChange();
}

SearchBar::~SearchBar()
{
    // The field outlives nothing of ours, but it may still call its delegate while it is torn
    // down with the bar.
    if (_field)
        _field->setDelegate(nullptr);
}

QString SearchBar::text() const
{
    return _field->text();
}

void SearchBar::setText(const QString &text)
{
    _field->setText(text);
}

QString SearchBar::placeholder() const
{
    return _field->placeholder();
}

void SearchBar::setPlaceholder(const QString &text)
{
    _field->setPlaceholder(text);
}

void SearchBar::setBarTintColor(const std::optional<Color> &color)
{
    _barTint = color;
    update();
}

void SearchBar::setBackgroundImage(const Image &image)
{
    _background = image;
    update();
}

// Returns the picture as it was set, not the stretchable copy handed to the field.
Image SearchBar::searchFieldBackgroundImage(int state) const
{
    Q_UNUSED(state);
    return _fieldBackground;
}

void SearchBar::setSearchFieldBackgroundImage(const Image &image, int state)
{
    // Only state 0 is supported; a picture for another state is ignored.
    if (state != 0)
        return;
    _fieldBackground = image;
    // The picture is the field's face, stretched from its middle so its corners keep their shape.
    Image face = image;
    if (!face.isNull() && !face.isResizable()) {
        const Size s = face.size();
        // The insets leave a 2-point strip to stretch: a 20 by 28 picture gets 9 at the sides and
        // 13 at top and bottom. Tiny pictures clamp to 0.
        const double h = std::max(0.0, s.width() / 2 - 1);
        const double v = std::max(0.0, s.height() / 2 - 1);
        face = face.resizable(EdgeInsets{v, h, v, h}, Image::ResizingMode::Stretch);
    }
    _field->setBackground(face);
    // A picture replaces the white rounded face; a null image brings it back.
    _field->setBackgroundColor(image.isNull() ? Color::whiteColor() : Color::clear());
    _field->setCornerRadius(image.isNull() ? 5 : 0);
}

void SearchBar::setShowsCancelButton(bool shows)
{
    _showsCancel = shows;
    _cancel->setHidden(!shows);
    // The field's width depends on whether the button shows.
    setNeedsLayout();
}

bool SearchBar::becomeFirstResponder()
{
    return _field->becomeFirstResponder();
}

bool SearchBar::resignFirstResponder()
{
    return _field->resignFirstResponder();
}

bool SearchBar::isFirstResponder() const
{
    return _field->isFirstResponder();
}

void SearchBar::layoutSubviews()
{
    View::layoutSubviews();
    // At width 320 the field is 304 wide, or 252 with the button, which then starts at 268, 8
    // points after the field's end at 260.
    const double cancel = _showsCancel ? kSearchBarCancelWidth + kSearchBarMargin : 0;
    _field->setFrame(Rect(kSearchBarMargin, (height() - kSearchBarFieldHeight) / 2,
        std::max(0.0, width() - 2 * kSearchBarMargin - cancel), kSearchBarFieldHeight));
    _cancel->setFrame(Rect(
        width() - kSearchBarMargin - kSearchBarCancelWidth, 0, kSearchBarCancelWidth, height()));
}

void SearchBar::tintColorDidChange()
{
    View::tintColorDidChange();
    if (_cancel)
        _cancel->setTitleColor(tintColor());
}

void SearchBar::draw(QPainter &painter, const Rect &)
{
    // A background image takes precedence over the bar tint, and grey is used when neither is set.
    if (!_background.isNull()) {
        _background.draw(painter, bounds());
        return;
    }
    painter.fillRect(bounds(), (_barTint ? *_barTint : Color::rgb(201, 201, 206)).toQColor());
}

void SearchBar::fieldChanged()
{
    // The text is copied before the delegate runs, so the delegate and the signal report the same
    // string even if the handler changes the field.
    const QString now = text();
    QPointer<SearchBar> self(this);
    if (_delegate)
        _delegate->textDidChange(this, now);
    if (self)
        Q_EMIT textChanged(now);
}

void SearchBar::cancelTapped()
{
    // Closing the search may delete the bar inside the delegate's handler, so the signal is sent
    // only if it survives.
    QPointer<SearchBar> self(this);
    if (_delegate)
        _delegate->searchBarCancelButtonClicked(this);
    if (self)
        Q_EMIT cancelButtonClicked();
}

}  // namespace ui

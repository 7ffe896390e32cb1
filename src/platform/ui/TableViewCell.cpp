/*
 * Lays out and draws a table row and the view used for section headers and footers. In a row one
 * number, `_swipeOffset`, drives the whole swipe: the pan, `openSwipe` and `closeSwipe` change it,
 * and `layoutSubviews` turns it into frames for content, accessory and buttons. The selected and
 * highlighted flags and the selection style meet in `updateSelectionLooks`. The row tells its
 * table about swipes and accessory taps but also works with no table set.
 */
#include "ui/TableViewCell.h"

#include "ui/Animation.h"
#include "ui/Button.h"
#include "ui/Gesture.h"
#include "ui/ImageView.h"
#include "ui/Label.h"
#include "ui/TableView.h"

#include <QPainter>
#include <QPainterPath>

#include <cmath>

namespace ui {

namespace {

constexpr double kCellMargin = 15;
constexpr double kAccessoryGap = 10;
// Horizontal release speed beyond which the direction alone decides whether a swipe opens or
// closes.
constexpr double kOpenVelocity = 300;
const Color kSelectedGray = Color::rgb(217, 217, 217);
const Color kDetailGray = Color::rgb(142, 142, 147);

// The drawn look of an accessory type.
class AccessoryGlyph : public View {
public:
    AccessoryGlyph(TableViewCell::AccessoryType type, View *superview)
        : View(Rect(), superview), _type(type)
    {
        using T = TableViewCell::AccessoryType;
        // The drawing below relies on these sizes: the checkmark's points are fixed for a 22 by 22
        // box.
        setFrame(Rect(0, 0, type == T::DisclosureIndicator ? 8 : 22,
            type == T::DisclosureIndicator ? 13 : 22));
        if (type == T::DisclosureIndicator)
            setObjectName(QStringLiteral("disclosureIndicator"));
        // Only the two detail types act as buttons, so only they take touches.
        setUserInteractionEnabled(type == T::DetailButton || type == T::DetailDisclosureButton);
    }
    TableViewCell::AccessoryType type() const { return _type; }
    void touchesEnded(const Touch &t) override
    {
        // `buildAccessory` makes the glyph a direct child of its cell, which is why the superview
        // is the row to report. Without a cell or a table the touch gets the plain View handling.
        auto *cell = qobject_cast<TableViewCell *>(superview());
        if (cell && cell->tableView())
            cell->tableView()->accessoryTapped(cell);
        else
            View::touchesEnded(t);
    }

protected:
    void draw(QPainter &p, const Rect &) override
    {
        using T = TableViewCell::AccessoryType;
        p.setRenderHint(QPainter::Antialiasing);
        const Rect b = bounds();
        if (_type == T::DisclosureIndicator) {
            p.setPen(QPen(Color::rgb(199, 199, 204).toQColor(), 2, Qt::SolidLine, Qt::SquareCap,
                Qt::MiterJoin));
            // In the 8 by 13 frame the stroke runs from (1.5, 1.5) to (6, 6.5) and back to (1.5,
            // 11.5).
            QPainterPath path;
            path.moveTo(1.5, 1.5);
            path.lineTo(b.width() - 2, b.height() / 2);
            path.lineTo(1.5, b.height() - 1.5);
            p.drawPath(path);
            return;
        }
        const QColor tint = tintColor().toQColor();
        if (_type == T::Checkmark) {
            p.setPen(QPen(tint, 2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
            QPainterPath path;
            path.moveTo(4, 11);
            path.lineTo(9, 16);
            path.lineTo(18, 6);
            p.drawPath(path);
            return;
        }
        p.setPen(QPen(tint, 1));
        // Pulled in by one point so that the outline's stroke is not cut at the edge.
        p.drawEllipse(b.adjusted(1, 1, -1, -1));
        QFont f = Font::system(13).qfont();
        f.setItalic(true);
        p.setFont(f);
        p.drawText(b, Qt::AlignCenter, QStringLiteral("i"));
    }

private:
    TableViewCell::AccessoryType _type;
};

}  // namespace

// Decides whether the row's pan may start. For a closed row the answer also prepares the buttons,
// so by the time `swipePanned` runs their total width is known.
class TableViewCell::SwipeGate : public GestureDelegate {
public:
    explicit SwipeGate(TableViewCell *cell) : _cell(cell) { }
    bool shouldBegin(GestureRecognizer *g) override
    {
        // The cast holds because the cell installs this delegate on its `_swipePan` alone.
        auto *pan = static_cast<PanGesture *>(g);
        const Point t = pan->translationIn(_cell);
        // The pan must be more horizontal than vertical: a move of (-9, 8) passes, (-8, 8) does
        // not.
        if (std::abs(t.x()) <= std::abs(t.y()))
            return false;
        // An open row accepts both directions, since a drag to the right is how it gets closed.
        if (_cell->isSwipeOpen())
            return true;
        // The order matters: a drag to the right stops at the first test and never asks the table
        // for buttons.
        return t.x() < 0 && _cell->prepareSwipeButtons();
    }

private:
    // Not owned; the cell owns the gate, so the pointer stays good for the gate's lifetime.
    TableViewCell *_cell;
};

TableViewCell::TableViewCell(Style style, const QString &reuseIdentifier)
    : View(Rect(0, 0, 320, kDefaultHeight)),
      _style(style),
      _reuseId(reuseIdentifier),
      _swipeGate(std::make_unique<SwipeGate>(this))
{
    setBackgroundColor(Color::whiteColor());
    setClipsToBounds(true);
    _swipeHolder = new View(Rect(), this);
    _swipeHolder->setClipsToBounds(true);
    _swipeHolder->setHidden(true);
    _content = new View(bounds(), this);
    _content->setObjectName(QStringLiteral("contentView"));
    _image = new ImageView(Image(), _content);
    _text = new Label(Rect(), _content);
    _text->setFont(Font::system(style == Style::Subtitle ? 16 : 17));
    // The default style has no detail label, so `_detail` must be tested before use outside the
    // code for the other styles.
    if (style != Style::Default) {
        _detail = new Label(Rect(), _content);
        _detail->setFont(Font::system(style == Style::Subtitle ? 12 : 17));
        _detail->setTextColor(style == Style::Subtitle ? Color::black() : kDetailGray);
        if (style == Style::Value1)
            _detail->setTextAlignment(TextAlignment::Right);
        if (style == Style::Value2) {
            _text->setFont(Font::bold(12));
            _text->setTextColor(Color::rgb(0, 122, 255));
            _text->setTextAlignment(TextAlignment::Right);
            _detail->setFont(Font::system(15));
            _detail->setTextColor(Color::black());
        }
    }
    // From here on `layoutSubviews` may run; earlier passes would reach labels that are not there
    // yet.
    _built = true;
    _swipePan = new PanGesture(this);
    _swipePan->setDelegate(_swipeGate.get());
    _swipePan->addTarget(this, [this](GestureRecognizer *) { swipePanned(); });
    addGestureRecognizer(_swipePan);
}

TableViewCell::~TableViewCell()
{
    // The gate is a member and dies right after this body, before the View base is torn down, so
    // the pan must not keep a pointer to it.
    _swipePan->setDelegate(nullptr);
}

// Clears only selection, highlight and an open swipe. Texts, image and accessory keep the last
// row's values, so whoever fills the cell has to set them again.
void TableViewCell::prepareForReuse()
{
    setSelected(false);
    setHighlighted(false);
    if (_swipeOffset > 0)
        closeSwipe(false);
}

void TableViewCell::setAccessoryType(AccessoryType t)
{
    _accessoryType = t;
    buildAccessory();
}

// The cell owns the custom view: replacing it, also with null, deletes the old one. Setting the
// same view again does nothing.
void TableViewCell::setAccessoryView(View *v)
{
    if (_accessoryView == v)
        return;
    if (_accessoryView)
        _accessoryView->deleteLater();
    _accessoryView = v;
    buildAccessory();
}

void TableViewCell::buildAccessory()
{
    // A custom view that is still current survives a change of type; a glyph or a replaced custom
    // view is deleted here.
    if (_accessory && _accessory != _accessoryView)
        delete _accessory;
    _accessory = nullptr;
    // A custom view wins over the type. The type is remembered, so its glyph appears once the
    // custom view is set to null.
    if (_accessoryView) {
        _accessory = _accessoryView;
        addSubview(_accessory);
    } else if (_accessoryType != AccessoryType::None) {
        _accessory = new AccessoryGlyph(_accessoryType, this);
    }
    setNeedsLayout();
}

void TableViewCell::setBackgroundView(View *v)
{
    if (replaceKeptSubview(_backgroundView, v, 0) && v)
        v->setFrame(bounds());
}

void TableViewCell::setSelectedBackgroundView(View *v)
{
    // Placed above the background view if there is one, yet behind the content.
    if (!replaceKeptSubview(_selectedBackgroundView, v, _backgroundView ? 1 : 0))
        return;
    // Hidden first; the update below shows it again if the row is selected or highlighted now.
    if (v)
        v->setHidden(true);
    updateSelectionLooks();
}

void TableViewCell::setSelectionStyle(SelectionStyle s)
{
    _selectionStyle = s;
    updateSelectionLooks();
}

void TableViewCell::setSelected(bool selected, bool animated)
{
    Q_UNUSED(animated);
    _selected = selected;
    updateSelectionLooks();
}

void TableViewCell::setHighlighted(bool highlighted, bool animated)
{
    Q_UNUSED(animated);
    _highlighted = highlighted;
    updateSelectionLooks();
}

// Either flag turns the look on, unless the style is None, which also keeps the labels and the
// image in their normal state. The grey view is made at first need, so a row that is never touched
// does without it, and a view set by the caller is used in its place.
void TableViewCell::updateSelectionLooks()
{
    const bool on = _selectionStyle != SelectionStyle::None && (_selected || _highlighted);
    if (on && !_selectedBackgroundView) {
        auto *v = new View(bounds());
        v->setBackgroundColor(kSelectedGray);
        _selectedBackgroundView = v;
        insertSubview(v, _backgroundView ? 1 : 0);
    }
    if (_selectedBackgroundView) {
        _selectedBackgroundView->setFrame(bounds());
        _selectedBackgroundView->setHidden(!on);
    }
    _text->setHighlighted(on);
    if (_detail)
        _detail->setHighlighted(on);
    _image->setHighlighted(on);
}

void TableViewCell::setEditing(bool editing, bool animated)
{
    Q_UNUSED(animated);
    _editing = editing;
    // A row being edited shows no swipe buttons; `prepareSwipeButtons` refuses new ones for the
    // same reason.
    if (editing && _swipeOffset > 0)
        closeSwipe(false);
}

void TableViewCell::setSeparatorInset(const EdgeInsets &in)
{
    _separatorInset = in;
    update();
}

void TableViewCell::setIndentationLevel(double level)
{
    _indentLevel = level;
    setNeedsLayout();
}

void TableViewCell::setSeparator(bool visible, const Color &color)
{
    // Spares a repaint when nothing changes.
    if (visible == _separatorVisible && color == _separatorColor)
        return;
    _separatorVisible = visible;
    _separatorColor = color;
    update();
}

// Computes every frame from the bounds and the current `_swipeOffset`, so it can be called
// directly inside an animation block to move the row to its new place.
void TableViewCell::layoutSubviews()
{
    if (!_built)  // a layout pass while the cell is still being built
        return;
    const Rect b = bounds();
    double right = b.width();
    if (_accessory) {
        const Size s = _accessory->bounds().size();
        _accessory->setFrame(Rect(b.width() - kCellMargin - s.width() - _swipeOffset,
            (b.height() - s.height()) / 2, s.width(), s.height()));
        // The content keeps its own right margin, so that margin is added back here. At width 320
        // a chevron 8 wide starts at 297, the content is 302 wide and its text ends at 287, which
        // leaves the gap of 10.
        right = b.width() - kCellMargin - s.width() - kAccessoryGap + kCellMargin;
    }
    // Only the position follows the swipe; the width stays, so texts do not wrap anew during a
    // drag.
    _content->setFrame(Rect(-_swipeOffset, 0, right, b.height()));
    if (_backgroundView)
        _backgroundView->setFrame(b);
    if (_selectedBackgroundView)
        _selectedBackgroundView->setFrame(b);

    const double cw = _content->width();
    const double h = b.height();
    // Ten points per level: level 2 starts the content at 35.
    double x = kCellMargin + _indentLevel * 10;
    const Image img = _image->image();
    if (!img.isNull()) {
        const Size s = img.size();
        // The image keeps its own size, centred in height; a larger one is not scaled down.
        _image->setFrame(Rect(x, (h - s.height()) / 2, s.width(), s.height()));
        x += s.width() + kCellMargin;
    } else {
        _image->setFrame(Rect(x, h / 2, 0, 0));
    }
    const double textRight = cw - kCellMargin;
    const Size ts = _text->sizeThatFits(Size(std::max(0.0, textRight - x), h));
    switch (_style) {
    case Style::Default:
        _text->setFrame(Rect(x, 0, std::max(0.0, textRight - x), h));
        break;
    case Style::Value1: {
        const Size ds = _detail->sizeThatFits(Size(std::max(0.0, textRight - x), h));
        // The detail gets its width first and the title what is left. With 290 available and a
        // detail of 100, the title gets at most 180; a shorter title leaves the rest to the
        // detail, whose text is aligned right.
        const double tw = std::min(ts.width(), std::max(0.0, textRight - x - ds.width() - 10));
        _text->setFrame(Rect(x, 0, tw, h));
        _detail->setFrame(Rect(x + tw + 10, 0, std::max(0.0, textRight - x - tw - 10), h));
        break;
    }
    case Style::Value2: {
        // A fixed title column: with content 320 wide and no image it spans 15 to 95, and the
        // detail runs from 101 to 305.
        const double tw = 0.25 * cw;
        _text->setFrame(Rect(x, 0, tw, h));
        _detail->setFrame(Rect(x + tw + 6, 0, std::max(0.0, textRight - x - tw - 6), h));
        break;
    }
    case Style::Subtitle: {
        const Size ds = _detail->sizeThatFits(Size(std::max(0.0, textRight - x), h));
        // Both labels and the gap of 2 are centred as one block. Heights of 20 and 14 in a row of
        // 44 make 36, so the title starts at 4 and the detail at 26.
        const double total = ts.height() + ds.height() + 2;
        const double top = (h - total) / 2;
        _text->setFrame(Rect(x, top, std::max(0.0, textRight - x), ts.height()));
        _detail->setFrame(
            Rect(x, top + ts.height() + 2, std::max(0.0, textRight - x), ds.height()));
        break;
    }
    }
    placeSwipe();
}

// Only the subtitle style measures its texts; the others ask for the default height. Label heights
// of 20 and 30 give 64 with the gap of 2 and 12 of padding, and the result never falls below the
// default.
Size TableViewCell::sizeThatFits(const Size &size) const
{
    double h = kDefaultHeight;
    if (_style == Style::Subtitle) {
        const double w = std::max(0.0, size.width() - 2 * kCellMargin);
        h = std::max(h,
            _text->sizeThatFits(Size(w, kGreatestFinite)).height()
                + _detail->sizeThatFits(Size(w, kGreatestFinite)).height() + 2 + 12);
    }
    return Size(size.width(), h);
}

void TableViewCell::draw(QPainter &painter, const Rect &rect)
{
    View::draw(painter, rect);
    // A hairline drawn by the cell itself: a half-point view would round away on screen.
    if (!_separatorVisible)
        return;
    // Along the bottom the widget really covers: a row on half points may be a point shorter.
    const Rect b = paintedBounds();
    // Insets wider than the row give an empty line, not a negative width.
    const double w = std::max(0.0, b.width() - _separatorInset.left - _separatorInset.right);
    painter.fillRect(
        Rect(b.x() + _separatorInset.left, b.bottom() - 0.5, w, 0.5), _separatorColor.toQColor());
}

// The cell takes over the buttons: those missing from the new list are deleted, the rest wait
// hidden in the holder until a swipe shows them.
void TableViewCell::setRightSwipeButtons(const QList<Button *> &buttons)
{
    for (Button *b : std::as_const(_ownButtons))
        if (!buttons.contains(b))
            b->deleteLater();
    _ownButtons = buttons;
    for (Button *b : buttons) {
        _swipeHolder->addSubview(b);
        b->setHidden(true);
    }
}

// Fills `_shownButtons` for one opening and returns false when there is nothing to show, which
// keeps the swipe from starting.
bool TableViewCell::prepareSwipeButtons()
{
    if (_editing)
        return false;
    // The table's buttons of the last opening go; new ones are asked for each time.
    for (Button *b : std::as_const(_shownButtons))
        if (!_ownButtons.contains(b))
            b->deleteLater();
    _shownButtons.clear();
    // The cell's own buttons take precedence; the table is asked only when there are none.
    if (!_ownButtons.isEmpty())
        _shownButtons = _ownButtons;
    else if (_table)
        _shownButtons = _table->swipeButtonsForCell(this);
    for (Button *b : std::as_const(_shownButtons)) {
        _swipeHolder->addSubview(b);
        b->setHidden(false);
    }
    return !_shownButtons.isEmpty();
}

double TableViewCell::buttonsWidth() const
{
    double w = 0;
    for (Button *b : _shownButtons)
        w += b->width();
    return w;
}

void TableViewCell::placeSwipe()
{
    const Rect b = bounds();
    _swipeHolder->setHidden(_swipeOffset <= 0);
    _swipeHolder->setFrame(Rect(b.width() - _swipeOffset, 0, _swipeOffset, b.height()));
    // The buttons lie side by side from the holder's right edge, the first outermost.
    const double total = buttonsWidth();
    // With buttons of 80 and 60 and an offset of 140, the second lies at 0 and the first at 60. At
    // offset 70 the row starts at -70 and the holder clips what sticks out; at 175 a gap of 35
    // stays on the left.
    double x = _swipeOffset - total;
    for (int i = int(_shownButtons.size()) - 1; i >= 0; --i) {
        Button *btn = _shownButtons.at(i);
        btn->setFrame(Rect(x, 0, btn->width(), b.height()));
        x += btn->width();
    }
    bringSubviewToFront(_swipeHolder);
}

void TableViewCell::swipePanned()
{
    using State = GestureRecognizer::State;
    const State s = _swipePan->state();
    if (s == State::Began) {
        // Remembered so that a pan on an open row continues from where the row stands.
        _swipeStart = _swipeOffset;
        if (_table)
            _table->cellWillOpenSwipe(this);
    }
    const double total = buttonsWidth();
    if (s == State::Began || s == State::Changed) {
        const double t = _swipePan->translationIn(this).x();
        // A leftward drag has a negative translation and so raises the offset. It stops at a
        // quarter beyond the buttons, 175 for a total of 140, and at 0 the other way.
        _swipeOffset = std::clamp(_swipeStart - t, 0.0, total * 1.25);
        setNeedsLayout();
        // Laid out at once so that the row follows the finger.
        layoutIfNeeded();
        return;
    }
    if (s == State::Ended || s == State::Cancelled) {
        const double v = _swipePan->velocityIn(this).x();
        // With a total of 140, a release at 80 without speed opens, at 80 with speed 400 closes,
        // and at 10 with speed -350 opens. A cancelled pan closes whatever its position.
        const bool open = s == State::Ended
            && (v < -kOpenVelocity || (_swipeOffset > total / 2 && v < kOpenVelocity));
        if (open)
            openSwipe(true);
        else
            closeSwipe(true);
    }
}

void TableViewCell::openSwipe(bool animated)
{
    // After a pan the gate has prepared the buttons already; a call from code gets them here, and
    // a row without any stays closed.
    if (_shownButtons.isEmpty() && !prepareSwipeButtons())
        return;
    if (_table)
        _table->cellWillOpenSwipe(this);
    _swipeOffset = buttonsWidth();
    if (animated) {
        animate(this, 0.2, [this] { layoutSubviews(); });
    } else {
        setNeedsLayout();
        layoutIfNeeded();
    }
}

void TableViewCell::closeSwipe(bool animated)
{
    // Both are tested because a row dragged back to 0 still has buttons to clear away.
    if (_swipeOffset <= 0 && _shownButtons.isEmpty())
        return;
    _swipeOffset = 0;
    if (_table)
        _table->cellDidCloseSwipe(this);
    auto finish = [this] {
        // The row was opened again while the closing animation ran, so its buttons are still in
        // use.
        if (_swipeOffset > 0)
            return;
        for (Button *b : std::as_const(_shownButtons)) {
            // Own buttons are hidden for the next swipe; those from the table serve one opening
            // and are deleted.
            if (_ownButtons.contains(b))
                b->setHidden(true);
            else
                b->deleteLater();
        }
        _shownButtons.clear();
        placeSwipe();
    };
    if (animated) {
        // `finish` holds a bare `this`, so it may run only if the cell outlived the animation.
        QPointer<TableViewCell> self = this;
        animate(
            this, 0.2, [this] { layoutSubviews(); },
            [self, finish](bool) {
                if (self)
                    finish();
            });
    } else {
        layoutSubviews();
        finish();
    }
}

TableViewHeaderFooterView::TableViewHeaderFooterView(const QString &reuseIdentifier)
    : View(Rect(0, 0, 320, 28)), _reuseId(reuseIdentifier)
{
    _content = new View(bounds(), this);
    _text = new Label(Rect(), _content);
    _text->setFont(Font::bold(14));
    _text->setTextColor(Color::rgb(109, 109, 114));
    setBackgroundColor(Color::rgb(247, 247, 247));
}

// Switches between the plain look, bold on a grey fill, and the grouped one, regular on a clear
// background; the title's position changes too, hence the new layout.
void TableViewHeaderFooterView::setGrouped(bool grouped)
{
    _grouped = grouped;
    _text->setFont(grouped ? Font::system(13) : Font::bold(14));
    setBackgroundColor(grouped ? Color::clear() : Color::rgb(247, 247, 247));
    setNeedsLayout();
}

void TableViewHeaderFooterView::layoutSubviews()
{
    // A layout pass may come before the constructor has made the label.
    if (!_text)
        return;
    const Rect b = bounds();
    _content->setFrame(b);
    const Size s = _text->sizeThatFits(Size(b.width() - 30, b.height()));
    // Grouped titles sit at the bottom of their header, plain ones in the middle.
    const double y = _grouped ? b.height() - s.height() - 6 : (b.height() - s.height()) / 2;
    _text->setFrame(Rect(15, y, b.width() - 30, s.height()));
}

}  // namespace ui

/*
 * Shows columns of rows side by side, each scrolled by its own offset so that the selected row
 * sits in the vertical middle. A rebuild matches the columns to the data source's count, lays them
 * out and has each load its rows, with a label wherever the delegate gives no view. Touches are
 * handled by the column, which moves its rows, settles on one and reports it to the delegate
 * through the picker; a selection from code settles the same way without the report.
 */
#include "ui/PickerView.h"

#include "ui/Animation.h"
#include "ui/Label.h"
#include "ui/Touch.h"

#include <QPainter>

#include <cmath>

namespace ui {

double PickerViewDelegate::widthForComponent(PickerView *, int)
{
    return -1;
}

double PickerViewDelegate::rowHeightForComponent(PickerView *, int)
{
    return 0;
}

QString PickerViewDelegate::titleForRow(PickerView *, int, int)
{
    return QString();
}

View *PickerViewDelegate::viewForRow(PickerView *, int, int, View *)
{
    return nullptr;
}

void PickerViewDelegate::didSelectRow(PickerView *, int, int) { }

// One wheel: its rows laid out around the middle by a scroll offset.
class PickerColumn : public View {
public:
    PickerColumn(PickerView *picker, int component)
        : View(Rect(), picker), _picker(picker), _component(component)
    {
        setClipsToBounds(true);
    }

    void load()
    {
        // The old rows are set aside, not deleted, because each is offered to the delegate for
        // reuse at the same row index.
        QList<View *> old = _rows;
        _rows.clear();
        PickerViewDelegate *d = _picker->_delegate;
        _rowHeight = d ? d->rowHeightForComponent(_picker, _component) : 0;
        if (_rowHeight <= 0)
            _rowHeight = PickerView::kDefaultRowHeight;
        const int count = _picker->_dataSource
            ? qMax(0, _picker->_dataSource->numberOfRowsInComponent(_picker, _component))
            : 0;
        for (int row = 0; row < count; ++row) {
            View *reusing = row < old.size() ? old[row] : nullptr;
            View *v = d ? d->viewForRow(_picker, row, _component, reusing) : nullptr;
            if (v) {
                _custom = true;
            } else {
                auto *label = new Label();
                label->setTextAlignment(TextAlignment::Center);
                label->setFont(_picker->_font);
                label->setText(d ? d->titleForRow(_picker, row, _component) : QString());
                v = label;
            }
            // A view handed back is struck from the old list, or the loop below would delete a row
            // still on show.
            if (v == reusing)
                old[row] = nullptr;
            addSubview(v);
            _rows.append(v);
        }
        // What is left was not reused or lies past the new count; deleting a null entry does
        // nothing.
        for (View *v : old)
            delete v;
        // A reload keeps the selection where it can: row 7 becomes 4 when only 5 rows remain.
        // Without rows it is -1, and a later load with rows brings it back to 0.
        _selected = count == 0 ? -1 : qBound(0, _selected, count - 1);
        _offset = qMax(0, _selected) * _rowHeight;
        place();
    }

    void place()
    {
        // The top of the middle slot. At height 216 with rows of 32 it is 92, and with an offset
        // of 96 row 3 lands there: 92 + 3 * 32 - 96.
        const double top = height() / 2 - _rowHeight / 2;
        for (int i = 0; i < _rows.size(); ++i) {
            View *v = _rows[i];
            v->setFrame(Rect(0, top + i * _rowHeight - _offset, width(), _rowHeight));
            if (auto *label = qobject_cast<Label *>(v))
                label->setTextColor(i == _selected ? Color::black() : Color::rgb(160, 160, 160));
        }
    }

    void select(int row, bool animated)
    {
        if (_rows.isEmpty())
            return;
        // Set at once even when the turn is animated, so selectedRowInComponent() already answers
        // with the new row.
        _selected = qBound(0, row, int(_rows.size()) - 1);
        const double target = _selected * _rowHeight;
        if (animated) {
            animate(this, 0.2, [this, target] {
                _offset = target;
                place();
            });
        } else {
            _offset = target;
            place();
        }
    }

    void touchesBegan(const Touch &touch) override
    {
        _start = touch.locationIn(this).y();
        _startOffset = _offset;
        _dragged = false;
    }

    void touchesMoved(const Touch &touch) override
    {
        const double dy = touch.locationIn(this).y() - _start;
        // Movement under 4 still counts as a tap. Once a drag has begun, smaller distances move
        // the wheel too.
        if (!_dragged && std::abs(dy) < 4)
            return;
        _dragged = true;
        const double max = qMax(0.0, (_rows.size() - 1) * _rowHeight);
        // The wheel can be pulled one row past either end: five rows of 32 allow offsets from -32
        // to 160. Moving the finger down lowers the offset, towards earlier rows.
        _offset = qBound(-_rowHeight, _startOffset - dy, max + _rowHeight);
        place();
    }

    void touchesEnded(const Touch &touch) override
    {
        if (_rows.isEmpty())
            return;
        int row;
        if (_dragged) {
            // Settles on the nearest row: offset 70 with rows of 32 gives 2. An overshoot of -32
            // gives -1, which the bound below turns into 0.
            row = int(std::lround(_offset / _rowHeight));
        } else {
            // A tap on a row above or below the middle turns the wheel to it.
            const double y = touch.locationIn(this).y() - (height() / 2 - _rowHeight / 2);
            // At height 216 with row 3 in the middle, a tap at 140 is 48 below the slot's top, and
            // (48 + 96) / 32 = 4.5 picks row 4.
            row = int(std::floor((y + _offset) / _rowHeight));
        }
        row = qBound(0, row, int(_rows.size()) - 1);
        const int before = _selected;
        select(row, true);
        // A drag is reported even if it ends on the row it began with, a tap only when the row
        // changes. The selection is already updated when the delegate hears of it.
        if (_dragged || row != before)
            _picker->userSelected(_component, row);
    }

    // Dragging leaves _selected alone, so this turns back to the row chosen before the touch,
    // without telling the delegate.
    void touchesCancelled(const Touch &) override { select(_selected, true); }

    PickerView *_picker;
    int _component;
    QList<View *> _rows;
    double _rowHeight = PickerView::kDefaultRowHeight;
    // How far the rows are scrolled up: row i is in the middle at i * _rowHeight.
    double _offset = 0;
    int _selected = 0;
    bool _custom = false;
    double _start = 0;
    double _startOffset = 0;
    bool _dragged = false;
};

// An empty frame keeps its position and gets the default size, 320 by 216.
PickerView::PickerView(const Rect &frame, View *superview)
    : View(frame.isEmpty() ? Rect(frame.topLeft(), Size(320, kDefaultHeight)) : frame, superview)
{
    setBackgroundColor(Color::whiteColor());
}

void PickerView::setDataSource(PickerViewDataSource *dataSource)
{
    _dataSource = dataSource;
    rebuild();
}

void PickerView::setDelegate(PickerViewDelegate *delegate)
{
    _delegate = delegate;
    reloadAllComponents();
}

void PickerView::rebuild()
{
    const int count = _dataSource ? qMax(0, _dataSource->numberOfComponentsInPickerView(this)) : 0;
    // Columns are dropped and added at the end, so the ones that stay keep their component number
    // and selection.
    while (_columns.size() > count)
        delete _columns.takeLast();
    while (_columns.size() < count)
        _columns.append(new PickerColumn(this, int(_columns.size())));
    // Sizes the columns before loading, since place() works from the column's width and height.
    layoutSubviews();
    for (PickerColumn *c : _columns)
        c->load();
}

int PickerView::numberOfRowsInComponent(int component) const
{
    return component >= 0 && component < _columns.size() ? int(_columns[component]->_rows.size())
                                                         : 0;
}

Size PickerView::rowSizeForComponent(int component) const
{
    if (component < 0 || component >= _columns.size())
        return Size();
    return Size(_columns[component]->width(), _columns[component]->_rowHeight);
}

int PickerView::selectedRowInComponent(int component) const
{
    if (component < 0 || component >= _columns.size() || _columns[component]->_rows.isEmpty())
        return -1;
    return _columns[component]->_selected;
}

void PickerView::selectRow(int row, int component, bool animated)
{
    if (component >= 0 && component < _columns.size())
        _columns[component]->select(row, animated);
}

void PickerView::reloadAllComponents()
{
    rebuild();
}

void PickerView::reloadComponent(int component)
{
    if (component >= 0 && component < _columns.size())
        _columns[component]->load();
}

View *PickerView::viewForRow(int row, int component) const
{
    if (component < 0 || component >= _columns.size())
        return nullptr;
    const PickerColumn *c = _columns[component];
    return c->_custom && row >= 0 && row < c->_rows.size() ? c->_rows[row] : nullptr;
}

void PickerView::setShowsSelectionIndicator(bool on)
{
    _showsIndicator = on;
    update();
}

void PickerView::setFont(const Font &font)
{
    _font = font;
    // Labels take the font when load() makes them, so a new font needs a reload.
    reloadAllComponents();
}

Size PickerView::sizeThatFits(const Size &size) const
{
    return Size(size.width() > 0 ? size.width() : 320, kDefaultHeight);
}

void PickerView::layoutSubviews()
{
    View::layoutSubviews();
    const int n = int(_columns.size());
    if (n == 0)
        return;
    constexpr double kMargin = 9;
    constexpr double kGap = 5;
    double fixed = 0;
    int shared = 0;
    QList<double> widths;
    for (int i = 0; i < n; ++i) {
        const double w = _delegate ? _delegate->widthForComponent(this, i) : -1;
        widths.append(w);
        if (w >= 0)
            fixed += w;
        else
            ++shared;
    }
    // At width 320, three columns with one fixed at 80 leave 320 - 18 - 10 - 80 = 212, so the
    // other two get 106 each. If the fixed widths use up the room, the shared ones shrink to 0.
    const double free = width() - 2 * kMargin - kGap * (n - 1) - fixed;
    const double each = shared ? qMax(0.0, free / shared) : 0;
    // Fixed widths are centred as a group, as the platform does.
    double total = fixed + each * shared + kGap * (n - 1);
    double x = (width() - total) / 2;
    for (int i = 0; i < n; ++i) {
        const double w = widths[i] >= 0 ? widths[i] : each;
        // Rows are positioned from the column's size, so only a resize needs them placed again; a
        // column that just moves takes its rows along.
        const bool resized = _columns[i]->width() != w || _columns[i]->height() != height();
        _columns[i]->setFrame(Rect(x, 0, w, height()));
        if (resized)
            _columns[i]->place();
        x += w + kGap;
    }
}

void PickerView::userSelected(int component, int row)
{
    if (_delegate)
        _delegate->didSelectRow(this, row, component);
}

void PickerView::draw(QPainter &painter, const Rect &)
{
    if (!_showsIndicator || _columns.isEmpty())
        return;
    // The lines follow the first column's row height. Columns with another height still centre
    // their selected row between them.
    const double h = _columns.first()->_rowHeight;
    const double top = height() / 2 - h / 2;
    painter.setPen(QPen(QColor(200, 199, 204), 0.5));
    painter.drawLine(QPointF(0, top), QPointF(width(), top));
    painter.drawLine(QPointF(0, top + h), QPointF(width(), top + h));
}

}  // namespace ui

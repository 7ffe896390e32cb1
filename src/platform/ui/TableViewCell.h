// A table row: a content view with the standard labels and image, an accessory, selection
// looks, a separator, and buttons revealed by swiping the row to the left.
#pragma once

#include "ui/View.h"

namespace ui {

class Button;
class ImageView;
class Label;
class PanGesture;
class TableView;

class TableViewCell : public View {
    Q_OBJECT
public:
    enum class Style { Default, Value1, Value2, Subtitle };
    enum class AccessoryType {
        None,
        DisclosureIndicator,
        DetailDisclosureButton,
        Checkmark,
        DetailButton
    };
    enum class SelectionStyle { None, Blue, Gray, Default };
    enum class EditingStyle { None, Delete, Insert };

    explicit TableViewCell(Style style = Style::Default, const QString &reuseIdentifier = {});
    ~TableViewCell() override;

    Style style() const { return _style; }
    QString reuseIdentifier() const { return _reuseId; }
    // Called before a dequeued cell is handed out again.
    virtual void prepareForReuse();

    View *contentView() const { return _content; }
    Label *textLabel() const { return _text; }
    // Null for the default style, which has no detail.
    Label *detailTextLabel() const { return _detail; }
    ImageView *imageView() const { return _image; }

    AccessoryType accessoryType() const { return _accessoryType; }
    void setAccessoryType(AccessoryType t);
    // Replaces the accessory type's look; the cell owns it.
    View *accessoryView() const { return _accessoryView; }
    void setAccessoryView(View *v);
    View *backgroundView() const { return _backgroundView; }
    void setBackgroundView(View *v);
    View *selectedBackgroundView() const { return _selectedBackgroundView; }
    void setSelectedBackgroundView(View *v);
    SelectionStyle selectionStyle() const { return _selectionStyle; }
    void setSelectionStyle(SelectionStyle s);

    bool isSelected() const { return _selected; }
    virtual void setSelected(bool selected, bool animated = false);
    bool isHighlighted() const { return _highlighted; }
    virtual void setHighlighted(bool highlighted, bool animated = false);
    bool isEditing() const { return _editing; }
    virtual void setEditing(bool editing, bool animated = false);

    EdgeInsets separatorInset() const { return _separatorInset; }
    void setSeparatorInset(const EdgeInsets &in);
    double indentationLevel() const { return _indentLevel; }
    void setIndentationLevel(double level);

    // Swipe buttons of this row (right edge, first button outermost); empty leaves the
    // table's delete button when the row is editable.
    QList<Button *> rightSwipeButtons() const { return _ownButtons; }
    void setRightSwipeButtons(const QList<Button *> &buttons);
    // Swipe buttons reveal themselves by offset; open shows them all.
    bool isSwipeOpen() const { return _swipeOffset > 0; }
    double swipeOffset() const { return _swipeOffset; }
    void openSwipe(bool animated);
    void closeSwipe(bool animated);
    QList<Button *> shownSwipeButtons() const { return _shownButtons; }

    // Set by the table that shows the cell.
    TableView *tableView() const { return _table; }
    void setTableView(TableView *t) { _table = t; }
    void setSeparator(bool visible, const Color &color);

    void layoutSubviews() override;
    Size sizeThatFits(const Size &size) const override;

    static constexpr double kDefaultHeight = 44;

protected:
    void draw(QPainter &painter, const Rect &rect) override;

private:
    friend class TableView;
    void buildAccessory();
    void updateSelectionLooks();
    void swipePanned();
    bool prepareSwipeButtons();
    void placeSwipe();
    double buttonsWidth() const;

    Style _style;
    QString _reuseId;
    View *_content = nullptr;
    Label *_text = nullptr;
    Label *_detail = nullptr;
    ImageView *_image = nullptr;
    AccessoryType _accessoryType = AccessoryType::None;
    View *_accessory = nullptr;  // the shown accessory (own view or the type's)
    QPointer<View> _accessoryView;
    QPointer<View> _backgroundView;
    QPointer<View> _selectedBackgroundView;
    SelectionStyle _selectionStyle = SelectionStyle::Default;
    bool _selected = false;
    bool _highlighted = false;
    bool _editing = false;
    EdgeInsets _separatorInset{0, 15, 0, 0};
    double _indentLevel = 0;
    bool _built = false;
    bool _separatorVisible = false;
    Color _separatorColor;
    QPointer<TableView> _table;

    View *_swipeHolder = nullptr;
    QList<Button *> _ownButtons;
    QList<Button *> _shownButtons;
    double _swipeOffset = 0;
    double _swipeStart = 0;
    PanGesture *_swipePan = nullptr;
    class SwipeGate;
    std::unique_ptr<SwipeGate> _swipeGate;
};

// A section header or footer of a table, with a title label, reusable by identifier.
class TableViewHeaderFooterView : public View {
    Q_OBJECT
public:
    explicit TableViewHeaderFooterView(const QString &reuseIdentifier = {});
    QString reuseIdentifier() const { return _reuseId; }
    virtual void prepareForReuse() { }
    Label *textLabel() const { return _text; }
    View *contentView() const { return _content; }
    void setGrouped(bool grouped);
    void layoutSubviews() override;

private:
    QString _reuseId;
    View *_content = nullptr;
    Label *_text = nullptr;
    bool _grouped = false;
};

}  // namespace ui

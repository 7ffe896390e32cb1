// A bar of buttons (usually at a screen's bottom or above an input view): bar button items laid
// out from left to right, flexible spaces sharing what is left, fixed spaces of given widths,
// over a background image chosen by the bar's position, a style colour or a translucent fill.
#pragma once

#include "ui/View.h"

#include <QHash>
#include <QPointer>

namespace ui {

class BarButtonItem;

class Toolbar : public View {
    Q_OBJECT
public:
    enum class BarStyle { Default, Black };
    // Where a bar sits; Any is the fallback for the positions without an image of their own.
    enum class BarPosition { Any, Bottom, Top, TopAttached };
    static constexpr double kDefaultHeight = 44;
    static constexpr double kEdgeMargin = 12;
    static constexpr double kItemSpacing = 10;
    static constexpr double kItemFontSize = 17;

    explicit Toolbar(const Rect &frame = Rect(), View *superview = nullptr);
    ~Toolbar() override;

    // Items without a parent become the bar's; one item may stand in the list more than once.
    QList<BarButtonItem *> items() const;
    void setItems(const QList<BarButtonItem *> &items, bool animated = false);

    BarStyle barStyle() const { return _style; }
    void setBarStyle(BarStyle style);
    bool isTranslucent() const { return _translucent; }
    void setTranslucent(bool on);
    Color barTintColor() const { return _barTint; }
    void setBarTintColor(const Color &c);
    // The image of `position`, else the one of Any; a null image clears that position.
    Image backgroundImage(BarPosition position) const;
    void setBackgroundImage(const Image &image, BarPosition position);
    // The position the bar takes its background for (Bottom unless said).
    BarPosition barPosition() const { return _position; }
    void setBarPosition(BarPosition position);

    // The view showing the item at `index` of the list (null for spaces), for tests and styling.
    View *viewForItemAt(int index) const;

    void layoutSubviews() override;
    Size sizeThatFits(const Size &size) const override;

protected:
    void draw(QPainter &painter, const Rect &rect) override;

private:
    void rebuild();
    View *makeItemView(BarButtonItem *item);
    void clearItemViews();

    QList<QPointer<BarButtonItem>> _items;
    QList<QPointer<View>> _views;  // one per item entry, null for spaces
    QList<QPointer<View>> _customViews;  // item views the bar shows but does not own
    BarStyle _style = BarStyle::Default;
    bool _translucent = true;
    Color _barTint;
    BarPosition _position = BarPosition::Bottom;
    QHash<int, Image> _backgrounds;
};

}  // namespace ui

// The bar atop a navigation stack: the top screen's title or title view, its bar buttons or a
// back button, over a tinted, translucent or image background with a shadow line.
#pragma once

#include "ui/Font.h"
#include "ui/View.h"

#include <functional>

namespace ui {

class BarButtonItem;
class Button;
class ImageView;
class Label;
class NavigationItem;

class NavigationBar : public View {
    Q_OBJECT
public:
    enum class BarStyle { Default, Black };
    // The bar's own height below the status bar's.
    static constexpr double kBarHeight = 44;
    static constexpr double kStatusBarHeight = 20;

    explicit NavigationBar(View *superview = nullptr);

    // The item shown and the one below it (whose back title the back button shows).
    void setItems(NavigationItem *top, NavigationItem *back);
    // Out of line: the item class is only declared here, and a guarded pointer to it converts
    // only where the class is complete.
    NavigationItem *topItem() const;
    NavigationItem *backItem() const;
    // Runs when the back button is tapped.
    void setBackAction(QObject *context, std::function<void()> action);

    Color barTintColor() const { return _barTint; }
    void setBarTintColor(const Color &c);
    bool isTranslucent() const { return _translucent; }
    void setTranslucent(bool on);
    BarStyle barStyle() const { return _style; }
    void setBarStyle(BarStyle s);
    Image backgroundImage() const { return _backgroundImage; }
    void setBackgroundImage(const Image &image);
    // A null image draws the standard hairline; an empty (transparent) one hides it.
    Image shadowImage() const { return _shadowImage; }
    void setShadowImage(const Image &image);
    void setTitleTextAttributes(const Font &font, const Color &color);
    Font titleFont() const { return _titleFont; }
    Color titleColor() const { return _titleColor; }
    // Space above the bar's own content (the status bar's), 0 when the status bar is hidden.
    double statusBarInset() const { return _statusInset; }
    void setStatusBarInset(double inset);

    // The views now shown, for tests and screens that style them.
    Label *titleLabel() const { return _titleLabel; }
    Button *backButton() const { return _backButton; }
    QList<View *> leftViews() const { return _leftViews; }
    QList<View *> rightViews() const { return _rightViews; }
    View *titleView() const;

    void layoutSubviews() override;
    Size sizeThatFits(const Size &size) const override;

protected:
    void draw(QPainter &painter, const Rect &rect) override;

private:
    void rebuild();
    View *viewForItem(BarButtonItem *item);
    void clearItemViews();
    QString backTitle() const;

    QPointer<NavigationItem> _top;
    QPointer<NavigationItem> _backItem;
    QPointer<QObject> _backContext;
    std::function<void()> _backAction;
    Color _barTint;
    bool _translucent = true;
    BarStyle _style = BarStyle::Default;
    Image _backgroundImage;
    Image _shadowImage;
    Font _titleFont = Font::bold(17);
    Color _titleColor = Color::black();
    double _statusInset = kStatusBarHeight;
    Label *_titleLabel = nullptr;
    Button *_backButton = nullptr;
    QList<View *> _leftViews;
    QList<View *> _rightViews;
    QList<QPointer<View>> _customViews;  // item views the bar shows but does not own
    QPointer<View> _shownTitleView;
};

}  // namespace ui

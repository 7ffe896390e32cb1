// The items bars show for a screen: bar buttons, a screen's navigation item and its tab item.
#pragma once

#include "ui/Color.h"
#include "ui/Image.h"

#include <QObject>
#include <QPointer>

#include <functional>

namespace ui {

class Button;
class View;

// A button of a navigation bar or toolbar: a title, an image, a system kind or a custom view.
class BarButtonItem : public QObject {
    Q_OBJECT
public:
    enum class Style { Plain, Bordered, Done };
    enum class SystemItem {
        None,
        Done,
        Cancel,
        Edit,
        Save,
        Add,
        FlexibleSpace,
        FixedSpace,
        Search
    };

    explicit BarButtonItem(QObject *parent = nullptr);
    BarButtonItem(const QString &title, Style style = Style::Plain, QObject *parent = nullptr);
    BarButtonItem(const Image &image, Style style = Style::Plain, QObject *parent = nullptr);
    explicit BarButtonItem(SystemItem item, QObject *parent = nullptr);
    // The item shows `view` (the item owns it until a bar takes it).
    explicit BarButtonItem(View *customView, QObject *parent = nullptr);
    ~BarButtonItem() override;

    QString title() const { return _title; }
    void setTitle(const QString &title);
    Image image() const { return _image; }
    void setImage(const Image &image);
    Style style() const { return _style; }
    void setStyle(Style s) { _style = s; }
    // Moves the image inside the button that shows it.
    EdgeInsets imageInsets() const { return _imageInsets; }
    void setImageInsets(const EdgeInsets &insets);
    SystemItem systemItem() const { return _system; }
    View *customView() const { return _custom; }
    void setCustomView(View *view);
    bool isEnabled() const { return _enabled; }
    void setEnabled(bool on);
    std::optional<Color> tintColor() const { return _tint; }
    void setTintColor(const std::optional<Color> &c);
    double width() const { return _width; }
    void setWidth(double w) { _width = w; }
    int tag() const { return _tag; }
    void setTag(int t) { _tag = t; }

    // The action runs on a tap while `context` lives.
    void setAction(QObject *context, std::function<void(BarButtonItem *)> action);
    void trigger();
    // The button a bar draws for an item without a custom view: its image or title in the
    // item's tint (else `barTint`), paler when pressed or disabled; a tap triggers the item.
    Button *makeButton(View *parent, const Color &barTint, double fontSize);

    // The text a system item shows.
    static QString systemTitle(SystemItem item);

signals:
    void changed();

private:
    QString _title;
    Image _image;
    Style _style = Style::Plain;
    EdgeInsets _imageInsets;
    SystemItem _system = SystemItem::None;
    QPointer<View> _custom;
    bool _enabled = true;
    std::optional<Color> _tint;
    double _width = 0;
    int _tag = 0;
    QPointer<QObject> _context;
    std::function<void(BarButtonItem *)> _action;
};

// What a navigation bar shows while its screen is on top.
class NavigationItem : public QObject {
    Q_OBJECT
public:
    explicit NavigationItem(QObject *parent = nullptr);
    ~NavigationItem() override;

    QString title() const { return _title; }
    void setTitle(const QString &title);
    // Replaces the title when set; the item keeps it until a bar shows it.
    View *titleView() const { return _titleView; }
    void setTitleView(View *view);
    QString prompt() const { return _prompt; }
    void setPrompt(const QString &p);

    // Shown on the bar of the next screen as its back button.
    BarButtonItem *backBarButtonItem() const { return _back; }
    void setBackBarButtonItem(BarButtonItem *item);
    bool hidesBackButton() const { return _hidesBack; }
    void setHidesBackButton(bool hides, bool animated = false);
    bool leftItemsSupplementBackButton() const { return _supplement; }
    void setLeftItemsSupplementBackButton(bool on);

    // The first of the left or right items; setting one replaces the list.
    BarButtonItem *leftBarButtonItem() const { return _left.value(0); }
    void setLeftBarButtonItem(BarButtonItem *item, bool animated = false);
    BarButtonItem *rightBarButtonItem() const { return _right.value(0); }
    void setRightBarButtonItem(BarButtonItem *item, bool animated = false);
    // Left items run from the left edge inwards, right items from the right edge inwards.
    QList<BarButtonItem *> leftBarButtonItems() const;
    void setLeftBarButtonItems(const QList<BarButtonItem *> &items, bool animated = false);
    QList<BarButtonItem *> rightBarButtonItems() const;
    void setRightBarButtonItems(const QList<BarButtonItem *> &items, bool animated = false);

signals:
    void changed();

private:
    void adopt(BarButtonItem *item);
    QString _title;
    QPointer<View> _titleView;
    QString _prompt;
    QPointer<BarButtonItem> _back;
    bool _hidesBack = false;
    bool _supplement = false;
    QList<QPointer<BarButtonItem>> _left;
    QList<QPointer<BarButtonItem>> _right;
};

// What a tab bar shows for a screen: a title, images for the normal and selected looks, a badge.
class TabBarItem : public QObject {
    Q_OBJECT
public:
    explicit TabBarItem(QObject *parent = nullptr);
    TabBarItem(const QString &title, const Image &image, const Image &selectedImage,
        QObject *parent = nullptr);

    QString title() const { return _title; }
    void setTitle(const QString &t);
    Image image() const { return _image; }
    void setImage(const Image &i);
    Image selectedImage() const { return _selectedImage; }
    void setSelectedImage(const Image &i);
    // A null or empty text shows no badge.
    QString badgeValue() const { return _badge; }
    void setBadgeValue(const QString &v);
    // 0 or less clears the badge.
    void setBadgeNumber(int n);
    bool isEnabled() const { return _enabled; }
    void setEnabled(bool on);
    int tag() const { return _tag; }
    void setTag(int t) { _tag = t; }
    std::optional<Color> titleColor(bool selected) const;
    void setTitleColor(const Color &c, bool selected);

signals:
    void changed();

private:
    QString _title;
    Image _image;
    Image _selectedImage;
    QString _badge;
    bool _enabled = true;
    int _tag = 0;
    std::optional<Color> _titleColor;
    std::optional<Color> _selectedTitleColor;
};

}  // namespace ui

// A control with a title and an image per state, a background image and edge insets.
#pragma once

#include "ui/Control.h"
#include "ui/Text.h"

#include <QMap>

namespace ui {

class ImageView;
class Label;

class Button : public Control {
    Q_OBJECT
public:
    enum class Type { Custom, System };

    explicit Button(Type type = Type::Custom, View *superview = nullptr);
    Type buttonType() const { return _type; }

    // Per-state values; a state without its own value shows the normal state's.
    void setTitle(const QString &title, int state = kNormal);
    QString title(int state = kNormal) const;
    void setAttributedTitle(const std::optional<AttributedString> &title, int state = kNormal);
    std::optional<AttributedString> attributedTitle(int state = kNormal) const;
    void setTitleColor(const Color &color, int state = kNormal);
    Color titleColor(int state = kNormal) const;
    void setImage(const Image &image, int state = kNormal);
    Image image(int state = kNormal) const;
    void setBackgroundImage(const Image &image, int state = kNormal);
    Image backgroundImage(int state = kNormal) const;

    QString currentTitle() const { return title(state()); }
    Color currentTitleColor() const { return titleColor(state()); }
    Image currentImage() const { return image(state()); }
    Image currentBackgroundImage() const { return backgroundImage(state()); }

    Label *titleLabel() const { return _title; }
    ImageView *imageView() const { return _image; }

    EdgeInsets contentEdgeInsets() const { return _contentInsets; }
    void setContentEdgeInsets(const EdgeInsets &in);
    EdgeInsets titleEdgeInsets() const { return _titleInsets; }
    void setTitleEdgeInsets(const EdgeInsets &in);
    EdgeInsets imageEdgeInsets() const { return _imageInsets; }
    void setImageEdgeInsets(const EdgeInsets &in);
    bool adjustsImageWhenHighlighted() const { return _dimWhenHighlighted; }
    void setAdjustsImageWhenHighlighted(bool on);

    // Moves the edges of the area that takes touches (negative insets enlarge it); an enabled,
    // shown button with non-zero insets answers for its bounds moved by them.
    EdgeInsets hitTestEdgeInsets() const { return _hitInsets; }
    void setHitTestEdgeInsets(const EdgeInsets &in) { _hitInsets = in; }
    bool pointInside(const Point &p) const override;

    Size sizeThatFits(const Size &size) const override;
    Size intrinsicContentSize() const override;
    void layoutSubviews() override;
    // Where the title and the image lie in the bounds after layout.
    Rect titleRect() const;
    Rect imageRect() const;

    // A system button's title follows the tint in force.
    void tintColorDidChange() override;

protected:
    bool tapIsOwnAction() const override { return true; }
    void stateDidChange() override;
    void draw(QPainter &painter, const Rect &rect) override;

private:
    template <typename T> static T pick(const QMap<int, T> &map, int state, const T &fallback);
    void refresh();
    Size titleSize() const;

    Type _type;
    QMap<int, QString> _titles;
    QMap<int, AttributedString> _attributedTitles;
    QMap<int, Color> _titleColors;
    QMap<int, Image> _images;
    QMap<int, Image> _backgrounds;
    EdgeInsets _contentInsets;
    EdgeInsets _titleInsets;
    EdgeInsets _imageInsets;
    EdgeInsets _hitInsets;
    bool _dimWhenHighlighted = true;
    Label *_title;
    ImageView *_image;
};

}  // namespace ui

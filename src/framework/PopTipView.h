// A bubble with a pointer that shows a content view, or a message it lays out itself, next to
// a target view: it prefers to sit below or above the target, is dismissed from code
// (optionally animated), by a tap on it or anywhere outside it (the tap still reaches what it
// lands on; a tap on the target is left to the target, which toggles the bubble) or, when
// asked, by a tap anywhere in its container that reaches nothing else, and tells its delegate
// when the user dismissed it with a tap.
#pragma once

#include "ui/Color.h"
#include "ui/Font.h"
#include "ui/Text.h"
#include "ui/View.h"

#include <QPointer>

class PopTipView;
namespace ui {
class Button;
class Label;
}  // namespace ui

class PopTipViewDelegate {
public:
    virtual ~PopTipViewDelegate();
    virtual void popTipViewWasDismissedByUser(PopTipView *tip);
};

class PopTipView : public ui::View {
    Q_OBJECT
public:
    // Any: below the target when it fits, else above. Up: pointer up, bubble below the
    // target. Down: pointer down, bubble above.
    enum class PointDirection { Any = 0, Up = 1, Down = 2 };
    static constexpr double kDefaultPointerSize = 12;
    static constexpr double kCornerRadius = 4;
    static constexpr double kSideMargin = 10;
    static constexpr double kAnimationSeconds = 0.2;
    // Between a message and the bubble's edge.
    static constexpr double kTextPadding = 8;

    explicit PopTipView(ui::View *contentView, ui::View *superview = nullptr);
    ~PopTipView() override;

    ui::View *contentView() const { return _contentView; }
    PointDirection preferredPointDirection() const { return _preferred; }
    void setPreferredPointDirection(PointDirection direction) { _preferred = direction; }
    // The side the pointer took at the last presentation.
    PointDirection pointDirection() const { return _direction; }
    double pointerSize() const { return _pointerSize; }
    void setPointerSize(double size) { _pointerSize = size; }
    ui::Color bubbleColor() const { return _bubbleColor; }
    void setBubbleColor(const ui::Color &color);
    bool has3DStyle() const { return _has3DStyle; }
    void setHas3DStyle(bool on) { _has3DStyle = on; }
    bool hasShadow() const { return _hasShadow; }
    void setHasShadow(bool on);

    // A message the bubble shows in place of a content view, wrapped to fit the maximum width
    // (without one: two thirds of the container) when it is presented.
    QString message() const { return _message; }
    void setMessage(const QString &message);
    ui::Font textFont() const { return _textFont; }
    void setTextFont(const ui::Font &font) { _textFont = font; }
    ui::Color textColor() const { return _textColor; }
    void setTextColor(const ui::Color &color) { _textColor = color; }
    ui::TextAlignment textAlignment() const { return _textAlignment; }
    void setTextAlignment(ui::TextAlignment alignment) { _textAlignment = alignment; }
    // 0 means none.
    double maxWidth() const { return _maxWidth; }
    void setMaxWidth(double width) { _maxWidth = width; }
    ui::Color borderColor() const { return _borderColor; }
    void setBorderColor(const ui::Color &color);
    // 0 draws no border.
    double borderWidth() const { return _borderWidth; }
    void setBorderWidth(double width);
    bool hasGradientBackground() const { return _hasGradientBackground; }
    void setHasGradientBackground(bool on);
    // A tap anywhere in the container dismisses the bubble as a tap on it does.
    bool dismissTapAnywhere() const { return _dismissTapAnywhere; }
    void setDismissTapAnywhere(bool on) { _dismissTapAnywhere = on; }
    ui::Label *messageLabel() const { return _messageLabel; }

    PopTipViewDelegate *delegate() const;
    void setDelegate(PopTipViewDelegate *delegate);

    // Adds the bubble to `container`, pointing at `target` (a view inside it).
    void presentPointingAtView(ui::View *target, ui::View *container, bool animated);
    // Takes the bubble away; it stays usable for another presentation.
    void dismissAnimated(bool animated);
    bool isPresented() const { return superview() != nullptr && !_dismissing; }

    void touchesEnded(const ui::Touch &touch) override;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    // For subclasses that build their content after the base.
    void setContent(ui::View *content) { _contentView = content; }
    void draw(QPainter &painter, const ui::Rect &rect) override;

private:
    void layoutMessage(const ui::View *container);
    void dismissedByUser();
    void removeDismissTarget();
    void watchOutsideTaps(bool on);

    ui::View *_contentView = nullptr;
    QString _message;
    ui::Label *_messageLabel = nullptr;
    ui::Font _textFont = ui::Font::system(14);
    ui::Color _textColor = ui::Color::black();
    ui::TextAlignment _textAlignment = ui::TextAlignment::Center;
    double _maxWidth = 0;
    ui::Color _borderColor = ui::Color::black();
    double _borderWidth = 0;
    bool _hasGradientBackground = false;
    bool _dismissTapAnywhere = false;
    QPointer<ui::Button> _dismissTarget;
    QPointer<ui::View> _target;
    bool _watchingTaps = false;
    PointDirection _preferred = PointDirection::Any;
    PointDirection _direction = PointDirection::Up;
    double _pointerSize = kDefaultPointerSize;
    double _pointerX = 0;
    ui::Color _bubbleColor = ui::Color::whiteColor();
    bool _has3DStyle = false;
    bool _hasShadow = false;
    bool _dismissing = false;
    PopTipViewDelegate *_delegate = nullptr;
    QPointer<QObject> _delegateGuard;
    bool _delegateIsObject = false;
};

// A bubble with a pointer that shows a content view next to a target view: it prefers to sit
// below or above the target, is dismissed from code (optionally animated), and tells its
// delegate when the user dismissed it with a tap.
#pragma once

#include "ui/Color.h"
#include "ui/View.h"

#include <QPointer>

class PopTipView;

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

    explicit PopTipView(ui::View *contentView, ui::View *superview = nullptr);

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

    PopTipViewDelegate *delegate() const;
    void setDelegate(PopTipViewDelegate *delegate);

    // Adds the bubble to `container`, pointing at `target` (a view inside it).
    void presentPointingAtView(ui::View *target, ui::View *container, bool animated);
    // Takes the bubble away; it stays usable for another presentation.
    void dismissAnimated(bool animated);
    bool isPresented() const { return superview() != nullptr && !_dismissing; }

    void touchesEnded(const ui::Touch &touch) override;

protected:
    // For subclasses that build their content after the base.
    void setContent(ui::View *content) { _contentView = content; }
    void draw(QPainter &painter, const ui::Rect &rect) override;

private:
    ui::View *_contentView = nullptr;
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

// A translucent black box with a pointer arrow on its top edge, popped up over a view: it grows
// out of the arrow's tip, and a touch anywhere outside the box closes it. Callers fill
// `contentView`. Once closed it removes itself and is deleted; hold it in a QPointer.
#pragma once

#include "framework/AwardImageView.h"

#include "ui/View.h"

#include <QPointer>

namespace ui {
class LayerAnimation;
}

class BlackCornerPopView : public ui::View {
    Q_OBJECT
public:
    // `blackViewFrame` is the box in the coordinates of the view it is shown in; `corner` is
    // where the arrow sits on the box's top edge, as a fraction of the box width.
    BlackCornerPopView(const ui::Rect &blackViewFrame, double corner);
    ~BlackCornerPopView() override;

    ui::Rect blackViewFrame() const { return _blackViewFrame; }
    double percentage() const { return _percentage; }
    void setPercentage(double percentage);
    // The arrow's x inside the box.
    double distance() const { return _distance; }
    AwardImageView *backView() const { return _backView; }
    ui::View *contentView() const { return _contentView; }
    // Null is ignored; the pop-up owns the view from here on.
    void setContentView(ui::View *view);
    void setViewSize(const ui::Size &size);
    // The box's origin; 20 lower for the status bar, except on a 480-point-high screen.
    void setCornerPoint(const ui::Point &point);

    void show();
    // Opens over the whole of `view`, or of the key window when null.
    void showInView(ui::View *view);
    void dissmiss();

    static ui::LayerAnimation theAnimationWithDuration(double duration, float from, float to);

    void touchesBegan(const ui::Touch &touch) override;
    void touchesMoved(const ui::Touch &touch) override;
    void touchesEnded(const ui::Touch &touch) override;
    void touchesCancelled(const ui::Touch &touch) override;

    // The layer key of the opening and closing scale.
    static constexpr const char *kAnimateTransformKey = "animateTransform";
    static constexpr double kOpenDuration = 0.2;
    static constexpr double kCloseDuration = 0.25;
    static constexpr double kRemoveDelay = 0.24;

protected:
    void tableViewAnimation();
    void remove();

private:
    void setUpSubviews();
    void addsubViews();
    void computeDistance();

    ui::Rect _blackViewFrame;
    double _percentage = 0;
    double _distance = 0;
    QPointer<AwardImageView> _backView;
    QPointer<ui::View> _contentView;
    bool _closing = false;
};

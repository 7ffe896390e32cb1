// A plain view that reports a tap to its delegate, counting a touch that ends within 10 points
// outside its edges as a tap too (the group file row's small operation box).
#pragma once

#include "ui/View.h"
#include "ui/WeakDelegate.h"

class IMUIView;

class IMUIViewDelegate {
public:
    virtual ~IMUIViewDelegate() = default;
    virtual void userHitView(IMUIView *view) = 0;
};

class IMUIView final : public ui::View {
    Q_OBJECT
public:
    static constexpr double kTapMargin = 10;

    explicit IMUIView(const ui::Rect &frame = ui::Rect(), ui::View *superview = nullptr);

    [[nodiscard]] IMUIViewDelegate *delegate() const { return _delegate.get(); }
    void setDelegate(IMUIViewDelegate *delegate) { _delegate = delegate; }

    // Whether a touch ending at this point of the view counts as a tap.
    [[nodiscard]] bool isWithinTapMargin(const ui::Point &point) const;
    void touchesEnded(const ui::Touch &touch) override;

private:
    ui::WeakDelegate<IMUIViewDelegate> _delegate;
};

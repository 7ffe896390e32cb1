// A tappable text label (the notice cell's delete link): a touch that ends on it, or within
// 10 points around it, tells its delegate. Its owner switches user interaction on.
#pragma once

#include "ui/Label.h"
#include "ui/WeakDelegate.h"

class IMUILable;

class IMUILableDelegate {
public:
    virtual ~IMUILableDelegate() = default;
    virtual void userHitLable(IMUILable *label) = 0;
};

class IMUILable : public ui::Label {
    Q_OBJECT
public:
    // How far around the label a touch may end and still count.
    static constexpr double kHitSlop = 10;

    explicit IMUILable(const ui::Rect &frame = ui::Rect(), ui::View *superview = nullptr);

    [[nodiscard]] IMUILableDelegate *delegate() const { return _delegate.get(); }
    void setDelegate(IMUILableDelegate *delegate) { _delegate = delegate; }

    void touchesEnded(const ui::Touch &touch) override;

private:
    ui::WeakDelegate<IMUILableDelegate> _delegate;
};

// One choice of the single-choice box: a round marker (the only part that takes taps), the
// orange dot of the chosen look inside it, and the choice's text.
#pragma once

#include "ui/View.h"
#include "ui/WeakDelegate.h"

#include <QPointer>

namespace ui {
class Label;
class TapGesture;
}  // namespace ui

class IMSelectItem;

class IMSelectItemDelegate {
public:
    virtual ~IMSelectItemDelegate() = default;
    virtual void userHitItem(IMSelectItem *item) = 0;
};

class IMSelectItem : public ui::View {
    Q_OBJECT
public:
    static constexpr double kMarkerSize = 20;

    IMSelectItem(const ui::Rect &frame, const QString &content, ui::View *superview = nullptr);

    [[nodiscard]] IMSelectItemDelegate *delegate() const { return _delegate.get(); }
    void setDelegate(IMSelectItemDelegate *delegate) { _delegate = delegate; }
    [[nodiscard]] ui::View *bCView() const { return _bCView; }
    [[nodiscard]] ui::View *sCView() const { return _sCView; }
    [[nodiscard]] ui::Label *contenrtLabel() const { return _contenrtLabel; }
    [[nodiscard]] bool selectState() const { return _selectState; }

    // The chosen look (orange border, dot shown) or the plain one; only a change acts.
    void setItemSelectState(bool selected);
    // The marker's tap.
    void bCViewPressed(ui::TapGesture *gesture);

private:
    ui::WeakDelegate<IMSelectItemDelegate> _delegate;
    ui::View *_bCView = nullptr;
    ui::View *_sCView = nullptr;
    ui::Label *_contenrtLabel = nullptr;
    bool _selectState = false;
};

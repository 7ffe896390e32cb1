// One choice of the group action sheet: its text centred on the item, orange with a check mark
// to its right when it is the current choice. A tap anywhere on the item chooses it.
#pragma once

#include "ui/View.h"
#include "ui/WeakDelegate.h"

namespace ui {
class ImageView;
class Label;
class TapGesture;
}  // namespace ui

class IMActionSheetItem;

class IMActionSheetItemDelegate {
public:
    virtual ~IMActionSheetItemDelegate() = default;
    virtual void actionSheetHitItem(IMActionSheetItem *item) = 0;
};

class IMActionSheetItem : public ui::View {
    Q_OBJECT
public:
    static constexpr double kFontSize = 18;
    static constexpr double kCheckSize = 20;
    static constexpr double kCheckGap = 10;

    IMActionSheetItem(const ui::Rect &frame, const QString &content, bool selectState,
        ui::View *superview = nullptr);

    [[nodiscard]] IMActionSheetItemDelegate *delegate() const { return _delegate.get(); }
    void setDelegate(IMActionSheetItemDelegate *delegate) { _delegate = delegate; }
    [[nodiscard]] ui::Label *contenrtLabel() const { return _contenrtLabel; }
    // Only on the current choice.
    [[nodiscard]] ui::ImageView *flagImageView() const { return _flagImageView; }
    [[nodiscard]] bool selectState() const { return _selectState; }

    void viewPressed(ui::TapGesture *gesture);

private:
    ui::WeakDelegate<IMActionSheetItemDelegate> _delegate;
    ui::Label *_contenrtLabel = nullptr;
    ui::ImageView *_flagImageView = nullptr;
    bool _selectState = false;
};

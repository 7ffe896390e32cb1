// A bottom panel a screen keeps and reuses: a row of column titles, the spinning picker and two
// large buttons 取消 and 确定. It rises by its own height into view and never hides itself on a
// button: the delegate decides.
#pragma once

#include "ui/Font.h"
#include "ui/PickerView.h"
#include "ui/View.h"
#include "ui/WeakDelegate.h"

#include <QHash>
#include <QPointer>

namespace ui {
class Button;
class Label;
}  // namespace ui

// The screen's side: the picker's rows and callbacks, plus the panel's own optional calls.
class ZQPickerViewDelegate : public ui::PickerViewDataSource, public ui::PickerViewDelegate {
public:
    // The title above a column ("" unless given).
    virtual QString titleForComponent(int component)
    {
        Q_UNUSED(component);
        return QString();
    }
    virtual void onOk(ui::PickerView *picker) { Q_UNUSED(picker); }
    virtual void onCancel(ui::PickerView *picker) { Q_UNUSED(picker); }
};

class ZQPickerViewBlock : public ui::View {
    Q_OBJECT
public:
    static constexpr double kDefaultHeight = 400;
    static constexpr double kTitleHeight = 30;
    static constexpr double kButtonsHeight = 50;
    static constexpr double kButtonWidth = 92;
    static constexpr double kButtonHeight = 37;
    static constexpr double kSlideDuration = 0.3;

    // Row looks for all panels; delegates read them to style the row labels they make.
    struct Appearance {
        ui::Font textFont = ui::Font::system(15);
        ui::Color textColor = ui::Color::black();
        int textAlignment = 1;  // centred
    };
    static Appearance &appearance();

    // The frame (0, 0, screen width, 400).
    ZQPickerViewBlock();
    explicit ZQPickerViewBlock(const ui::Rect &frame, ui::View *superview = nullptr);
    ~ZQPickerViewBlock() override;

    ui::PickerView *pickerView();
    ZQPickerViewDelegate *delegate() const { return _delegate.get(); }
    // Also the picker's data source and delegate.
    void setDelegate(ZQPickerViewDelegate *delegate);

    ui::Font textFont() const { return _textFont; }
    void setTextFont(const ui::Font &font) { _textFont = font; }
    ui::Color textColor() const { return _textColor; }
    void setTextColor(const ui::Color &color) { _textColor = color; }
    int textAlignment() const { return _textAlignment; }
    void setTextAlignment(int alignment) { _textAlignment = alignment; }

    ui::View *titleView();
    ui::View *buttonsView();
    ui::Button *cancelBtn();
    ui::Button *okBtn();
    bool isUpdateContrains() const { return _isUpdateContrains; }
    // Column number to its title label, made on first use.
    const QHash<int, QPointer<ui::Label>> &cacheTitleViewDic() const { return _titleLabels; }

    // Adds the panel to `view` and slides it up by its height.
    void showInView(ui::View *view);
    // Slides back and leaves the superview (the panel stays for the next show).
    void dismiss();
    bool pickerViewIsHidden() const;
    // The picker's columns, then the column titles.
    void reloadAllComponents();
    void reloadTitles();

    void onOkBtn();
    void onCancelBtn();

    // The panel's constraints, made once on the first pass.
    using ui::View::updateConstraints;
    void updateConstraints();
    void layoutSubviews() override;

private:
    QPointer<ui::PickerView> _pickerView;
    ui::WeakDelegate<ZQPickerViewDelegate> _delegate;
    ui::Font _textFont;
    ui::Color _textColor;
    int _textAlignment = 1;
    QPointer<ui::View> _titleView;
    QPointer<ui::View> _buttonsView;
    QPointer<ui::Button> _cancelBtn;
    QPointer<ui::Button> _okBtn;
    bool _isUpdateContrains = false;
    QHash<int, QPointer<ui::Label>> _titleLabels;
};

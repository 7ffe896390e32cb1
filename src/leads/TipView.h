// A thin closable banner: a centred orange text on light orange, with a close button on the
// right that takes the banner off its superview.
#pragma once

#include "ui/View.h"

namespace ui {
class Button;
class Label;
}  // namespace ui

class TipView : public ui::View {
    Q_OBJECT
public:
    static inline const QString kCloseImage = QStringLiteral("ic_delete_orange");
    static constexpr double kCloseWidth = 38;

    explicit TipView(const ui::Rect &frame = ui::Rect(), ui::View *superview = nullptr);

    // The owner sets the text.
    ui::Label *textLbl();
    ui::Button *closeBtn();
    void closeAction();

protected:
    void layoutSubviews() override;

private:
    void initBase();
    ui::Label *_textLbl = nullptr;
    ui::Button *_closeBtn = nullptr;
};

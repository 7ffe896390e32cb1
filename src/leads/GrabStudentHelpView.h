// The beginner's overlay of the grab page: the rules, the process and the credit rule of
// grabbing on dark grey, with a close button that takes it away at once.
#pragma once

#include "ui/View.h"

namespace ui {
class Button;
class ImageView;
class Label;
}  // namespace ui

class GrabStudentHelpView : public ui::View {
    Q_OBJECT
public:
    static inline const QString kTitle = QStringLiteral("新手必读");
    static inline const QString kCloseImage = QStringLiteral("ic_close_white");

    explicit GrabStudentHelpView(const ui::Rect &frame = ui::Rect(), ui::View *superview = nullptr);

    ui::Button *closeButton() const { return _closeButton; }
    void closeAction();

protected:
    void layoutSubviews() override;

private:
    struct Section {
        ui::ImageView *icon = nullptr;
        ui::Label *heading = nullptr;
        ui::Label *body = nullptr;
        double bodyHeight = 0;
    };
    void initBase();

    ui::Label *_title = nullptr;
    Section _sections[3];
    ui::Button *_closeButton = nullptr;
};

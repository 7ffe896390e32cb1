// One main-teacher card: the teacher's photo, name and the caption "主讲老师".
#pragma once

#include "ui/View.h"

// A declaration is enough because the header takes the teacher by reference; the .cpp includes the
// full type to read its fields.
class GroupTeacher;
namespace ui {
class ImageView;
class Label;
}  // namespace ui

class GroupTeacherView final : public ui::View {
    Q_OBJECT
public:
    static inline const QString kCaption = QStringLiteral("主讲老师");

    explicit GroupTeacherView(const ui::Rect &frame, ui::View *superview = nullptr);
    ~GroupTeacherView() override;

    void setGroupTeacher(const GroupTeacher &teacher);

    [[nodiscard]] ui::ImageView *faceImageView() const { return _faceImageView; }
    [[nodiscard]] ui::Label *teacherNameL() const { return _teacherNameL; }
    [[nodiscard]] ui::Label *teacherPositionL() const { return _teacherPositionL; }

private:
    // The constructor creates all three with this view as superview, and nothing here reassigns
    // them, so the getters are for reaching the subviews, not for taking ownership.
    ui::ImageView *_faceImageView = nullptr;
    ui::Label *_teacherNameL = nullptr;
    ui::Label *_teacherPositionL = nullptr;
};

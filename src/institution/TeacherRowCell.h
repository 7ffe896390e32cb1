// The look both teacher lists share: the teacher's avatar, name, courses, reviews and day
// added in a white upper part, three buttons below it with thin dividers, and a grey band that
// parts the rows.
#pragma once

#include "ui/TableView.h"

#include <QStringList>

#include <array>
#include <functional>

class ZQObjectButton;
namespace ui {
class ImageView;
class Label;
}  // namespace ui

class TeacherRowCell : public ui::TableViewCell {
    Q_OBJECT
public:
    static inline const QString kCourseNumFormat = QStringLiteral("授课：%zi");
    static inline const QString kEvaluateFormat = QStringLiteral("评价：%zi");
    static inline const QString kAddDateFormat = QStringLiteral("添加日期：%@");
    static inline const QString kAvatarPlaceholder = QStringLiteral("ic_sm_user_default");
    static inline const QString kRecommendMark = QStringLiteral("ic_recommend");
    static constexpr double kRowHeight = 145;
    static constexpr double kInfoHeight = 90;
    static constexpr double kButtonHeight = 45;
    static constexpr double kAvatarSide = 50;

    using ButtonAction = std::function<void(ZQObjectButton *sender)>;

    // The three button titles, left to right.
    TeacherRowCell(const QString &reuseIdentifier, const QStringList &buttonTitles);

    // Each button calls its action with itself when tapped, while `context` lives. A reused row
    // is armed again: the earlier actions of `context` go first.
    void armButtons(QObject *context, const std::array<ButtonAction, 3> &actions);

    void layoutSubviews() override;

protected:
    // The texts and the avatar; `createSeconds` is whole seconds since 1970.
    void fill(const QString &avatarUrl, const QString &name, qint64 courseNum, qint64 commentNum,
        double createSeconds);

    ui::View *_infoView;
    ui::ImageView *_avatar;
    ui::Label *_nameLabel;
    ui::Label *_courseNumLabel;
    ui::Label *_evaluateLabel;
    ui::Label *_addDateLabel;
    std::array<ZQObjectButton *, 3> _buttons;

private:
    ui::View *_bottomBand;
};

// The main-teacher cards: one 80-point card per teacher in a strip that scrolls sideways once
// the cards are wider than the screen.
#pragma once

#include "contacts/BaseModeCell.h"

#include <QList>
#include <QPointer>

class GroupTeacherView;
namespace ui {
class ScrollView;
}

class IMGroupTeachersCell final : public BaseModeCell {
    Q_OBJECT
public:
    static constexpr double kCardWidth = 80;

    explicit IMGroupTeachersCell(Style style = Style::Default, const QString &reuseIdentifier = {});
    ~IMGroupTeachersCell() override;

    void setMyCellMode(const BaseCellModePtr &mode) override;

    // Made on first use.
    [[nodiscard]] ui::ScrollView *scrollerView();
    [[nodiscard]] QList<GroupTeacherView *> teacherViewArray() const;

private:
    QPointer<ui::ScrollView> _scrollerView;
    QList<QPointer<GroupTeacherView>> _teacherViewArray;
};

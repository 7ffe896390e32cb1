/*
 * Lays out a group's teachers as square cards side by side in a sideways scrolling strip. The
 * strip is made once and kept for the cell's life, while the cards are deleted and rebuilt for
 * each row the cell is given.
 */
#include "contacts/IMGroupTeachersCell.h"

#include "contacts/GroupTeacherView.h"
#include "contacts/IMGroupTeachersCellMode.h"

#include "im/core/GroupDetail.h"

#include "ui/Screen.h"
#include "ui/ScrollView.h"

IMGroupTeachersCell::IMGroupTeachersCell(Style style, const QString &reuseIdentifier)
    : BaseModeCell(style, reuseIdentifier)
{
    setSelectionStyle(SelectionStyle::None);
    contentView()->setBackgroundColor(ui::Color::whiteColor());
}

IMGroupTeachersCell::~IMGroupTeachersCell() = default;

ui::ScrollView *IMGroupTeachersCell::scrollerView()
{
    if (!_scrollerView) {
        _scrollerView = new ui::ScrollView(
            ui::Rect(0, 0, ui::Screen::size().width(), IMGroupTeachersCellMode::kCellHeight),
            contentView());
        _scrollerView->setShowsHorizontalScrollIndicator(false);
    }
    return _scrollerView;
}

QList<GroupTeacherView *> IMGroupTeachersCell::teacherViewArray() const
{
    QList<GroupTeacherView *> out;
    for (const QPointer<GroupTeacherView> &view : _teacherViewArray) {
        if (view)
            out << view;
    }
    return out;
}

void IMGroupTeachersCell::setMyCellMode(const BaseCellModePtr &mode)
{
    BaseModeCell::setMyCellMode(mode);
    // The pointers are guarded, so a card that is already gone reads as null and deleting it does
    // nothing.
    for (const QPointer<GroupTeacherView> &view : _teacherViewArray)
        delete view.data();
    _teacherViewArray.clear();
    const double width = ui::Screen::size().width();
    ui::ScrollView *strip = scrollerView();
    // The strip goes back to one screen width and its start before the row is looked at, or a
    // reused cell would keep the last row's width and scroll position.
    strip->setContentSize(ui::Size(width, IMGroupTeachersCellMode::kCellHeight));
    strip->setContentOffset(ui::Point(0, 0));
    const auto row = std::dynamic_pointer_cast<IMGroupTeachersCellMode>(cellMode());
    if (!row)
        return;
    const double cards = kCardWidth * double(row->teacherArray().size());
    // On a 320-point screen four cards fill exactly 320 and the width stays; five need 400 and the
    // strip scrolls.
    if (cards > width)
        strip->setContentSize(ui::Size(cards, IMGroupTeachersCellMode::kCellHeight));
    double x = 0;
    for (const auto &teacher : row->teacherArray()) {
        auto *card = new GroupTeacherView(ui::Rect(x, 15, kCardWidth, kCardWidth), strip);
        // A null teacher still takes up its card's place, left unfilled.
        if (teacher)
            card->setGroupTeacher(*teacher);
        _teacherViewArray << card;
        x += kCardWidth;
    }
}

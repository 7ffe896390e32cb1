/*
 * Builds a table row with one or two invite buttons, depending on a flag from an installable
 * reader function. The reader is kept in one static shared by all cells, and the constructor asks
 * it once, so it has to be installed before a cell is created to affect that cell. Layout then
 * goes by which buttons exist and does not ask the reader again.
 */
#include "institution/InitTaskInviteCell.h"

#include "kit/ZQBGButton.h"
#include "ui/Label.h"
#include "ui/Screen.h"

namespace {

constexpr double kInviteInset = 10;
constexpr double kInvitePairHeight = 30;
constexpr double kInviteSingleHeight = 36;
constexpr double kInvitePairGap = 20;

InitTaskInviteCell::CourseInfoReader &initTaskCourseInfoReader()
{
    // A function-local static is constructed at its first use, so a reader can be installed even
    // during static initialisation elsewhere.
    static InitTaskInviteCell::CourseInfoReader reader;
    return reader;
}

ZQBGButton *initTaskInviteButton(const ui::Color &color, const QString &title, int tag)
{
    ZQBGButton *button = ZQBGButton::buttonWithBGColor(color);
    button->setTitle(title);
    button->titleLabel()->setFont(ui::Font::system(16));
    button->setTag(tag);
    return button;
}

}  // namespace

void InitTaskInviteCell::setCourseInfoReader(CourseInfoReader reader)
{
    initTaskCourseInfoReader() = std::move(reader);
}

InitTaskCourseInfo InitTaskInviteCell::courseInfo()
{
    const CourseInfoReader &reader = initTaskCourseInfoReader();
    // Calling an empty std::function would throw, so without a reader the struct's defaults are
    // returned.
    return reader ? reader() : InitTaskCourseInfo{};
}

InitTaskInviteCell::InitTaskInviteCell(Style style, const QString &reuseIdentifier)
    : ui::TableViewCell(style, reuseIdentifier)
{
    setSelectionStyle(SelectionStyle::None);
    if (courseInfo().isInWhiteList) {
        _quickInviteButton
            = initTaskInviteButton(ui::Color::rgb(97, 135, 220), kQuickInviteTitle, QuickInviteTag);
        contentView()->addSubview(_quickInviteButton);
    }
    _inviteButton = initTaskInviteButton(ui::Color::rgb(252, 126, 35), kInviteTitle, InviteTag);
    contentView()->addSubview(_inviteButton);
}

void InitTaskInviteCell::layoutSubviews()
{
    ui::TableViewCell::layoutSubviews();
    const double width = contentView()->bounds().width();
    if (_quickInviteButton) {
        // Taken from the screen, not from the content view: at a screen width of 320 each button
        // is 140 wide, spanning 10 to 150 and 170 to 310.
        const double buttonWidth = ui::Screen::size().width() / 2 - 20;
        _quickInviteButton->setFrame(
            ui::Rect(kInviteInset, kInviteInset, buttonWidth, kInvitePairHeight));
        // As wide as the first and 20 after it, which ends it 10 from the trailing edge.
        _inviteButton->setFrame(ui::Rect(_quickInviteButton->frame().right() + kInvitePairGap,
            kInviteInset, buttonWidth, kInvitePairHeight));
    } else {
        _inviteButton->setFrame(ui::Rect(width / 4, kInviteInset, width / 2, kInviteSingleHeight));
    }
}

/*
 * Shows one group member with face, name and role, and a menu that slides in from the right.
 * Everything sits on one view wider than the screen, and moving that view left uncovers the menu.
 * Whether the menu is open is kept in the row, not in the cell, so a reused cell can put the view
 * back where the row left it. Swipes change that state, and the two menu buttons hand their taps
 * to the row.
 */
#include "contacts/IMGroupUserCell.h"

#include "contacts/IMGroupUserCellMode.h"

#include "im/core/GroupDetail.h"
#include "kit/UIImageViewAliyun.h"

#include "ui/Animation.h"
#include "ui/Button.h"
#include "ui/Font.h"
#include "ui/Gesture.h"
#include "ui/ImageView.h"
#include "ui/Label.h"
#include "ui/Screen.h"
#include "ui/Text.h"

namespace {

constexpr double kRowHeight = IMGroupUserCellMode::kCellHeight;

ui::Button *groupUserMenuButton(ui::View *holder, const QString &title)
{
    auto *button = new ui::Button(ui::Button::Type::Custom, holder);
    button->setFrame(ui::Rect(10, 18, 55, 20));
    button->setTitle(title);
    button->setTitleColor(ui::Color::whiteColor());
    button->setBackgroundColor(ui::Color::clear());
    return button;
}

}  // namespace

IMGroupUserCell::IMGroupUserCell(Style style, const QString &reuseIdentifier)
    : BaseModeCell(style, reuseIdentifier)
{
    const double w = ui::Screen::size().width();
    setSelectionStyle(SelectionStyle::None);
    contentView()->setBackgroundColor(ui::Color::whiteColor());

    // The two buttons lie just past the right screen edge, at w and w + kButtonWidth. Moving the
    // view left by one button width uncovers 删除 alone, by two widths both.
    _cellView = new ui::View(ui::Rect(0, 0, w + 2 * kButtonWidth, kRowHeight), contentView());
    _faceViewImage = new ui::ImageView(ui::Image(), _cellView);
    _faceViewImage->setFrame(ui::Rect(15, 10, 36, 36));
    _faceViewImage->setCornerRadius(2);
    _faceViewImage->setClipsToBounds(true);
    _faceViewImage->setBackgroundColor(ui::Color::whiteColor());

    _userNameL = new ui::Label(ui::Rect(), _cellView);
    _userNameL->setFont(ui::Font::system(14));
    _userNameL->setTextColor(ui::Color::hex(QStringLiteral("#3c3d3d")));
    _userNameL->setTextAlignment(ui::TextAlignment::Left);
    _userRoleL = new ui::Label(ui::Rect(), _cellView);
    _userRoleL->setFont(ui::Font::system(14));
    _userRoleL->setTextColor(ui::Color::hex(QStringLiteral("#9d9e9e")));
    _userRoleL->setTextAlignment(ui::TextAlignment::Left);

    _deleteView = new ui::View(ui::Rect(w, 0, kButtonWidth, kRowHeight), _cellView);
    _deleteView->setBackgroundColor(ui::Color::hex(QStringLiteral("#f95e5e")));
    _deleteBtn = groupUserMenuButton(_deleteView, QStringLiteral("删除"));
    _deleteBtn->addTarget(
        this, [this](ui::Control *) { deleteAction(); }, ui::Control::kTouchUpInside);
    _moreView = new ui::View(ui::Rect(w + kButtonWidth, 0, kButtonWidth, kRowHeight), _cellView);
    _moreView->setBackgroundColor(ui::Color::hex(QStringLiteral("#6d6d6e")));
    _moreBtn = groupUserMenuButton(_moreView, QStringLiteral("更多"));
    _moreBtn->addTarget(
        this, [this](ui::Control *) { moreAction(); }, ui::Control::kTouchUpInside);

    auto *line = new ui::View(ui::Rect(0, kRowHeight - 0.5, w, 0.5), _cellView);
    line->setBackgroundColor(ui::Color::hex(QStringLiteral("#dcddde")));

    // One recognizer is added per direction; both share a handler, which tells them apart by the
    // direction they carry.
    for (int direction : {ui::SwipeGesture::kLeft, ui::SwipeGesture::kRight}) {
        auto *swipe = new ui::SwipeGesture(this);
        swipe->setDirection(direction);
        swipe->addTarget(this, [this](ui::GestureRecognizer *g) {
            handleSwipeFrom(static_cast<ui::SwipeGesture *>(g));
        });
        addGestureRecognizer(swipe);
    }
}

IMGroupUserCell::~IMGroupUserCell() = default;

void IMGroupUserCell::setMyCellMode(const BaseCellModePtr &mode)
{
    BaseModeCell::setMyCellMode(mode);
    auto row = std::dynamic_pointer_cast<IMGroupUserCellMode>(cellMode());
    if (!row)
        return;
    const GroupDetailMember &member = *row->GroupDetailMember();
    // Set without animation, since a reused cell may still stand where another row's menu left it.
    _cellView->setFrame(ui::Rect(
        row->ifShowMenu() ? -row->menuWidth() : 0, 0, _cellView->frame().width(), kRowHeight));
    UIImageViewAliyun::zqck_setAliyunImageWithURL(_faceViewImage, member.avatar, ui::Image());

    // A long name is cut to this width, so the role placed after it is not pushed further right.
    const double maxName = ui::Screen::size().width() - 2 * kButtonWidth;
    const double w
        = std::min(ui::lineWidth(member.user_name, ui::Font::system(kNameFontSize)), maxName);
    _userNameL->setFrame(ui::Rect(65, 20, w, 20));
    _userNameL->setText(member.user_name);
    // The owner's title wins when a member is both. The role starts 10 points after the name: a
    // name 100 wide ends at 165 and the role begins at 175.
    if (member.is_major || member.is_admin) {
        _userRoleL->setText(member.is_major ? QStringLiteral("群主") : QStringLiteral("管理员"));
        _userRoleL->setFrame(ui::Rect(w + 75, 20, 60, 20));
        _userRoleL->setHidden(false);
    } else {
        // Hidden explicitly, or a reused cell would go on showing the previous member's role.
        _userRoleL->setHidden(true);
    }
}

void IMGroupUserCell::handleSwipeFrom(ui::SwipeGesture *recognizer)
{
    if (recognizer)
        handleSwipeDirection(recognizer->direction());
}

void IMGroupUserCell::handleSwipeDirection(int direction)
{
    auto row = std::dynamic_pointer_cast<IMGroupUserCellMode>(cellMode());
    // A row without a menu width has nothing to uncover, so its swipes are ignored.
    if (!row || row->menuWidth() <= 0)
        return;
    const bool open = direction == ui::SwipeGesture::kLeft;
    if (!open && direction != ui::SwipeGesture::kRight)
        return;
    // The row learns the new state before the slide starts, so a redraw during the slide already
    // places the view at its end position.
    row->setIfShowMenu(open);
    const double x = open ? -row->menuWidth() : 0;
    // Guarded because the animation step may run after the view has been deleted.
    QPointer<ui::View> view = _cellView;
    ui::animate(this, kSlideSeconds, [view, x] {
        if (view)
            view->setFrame(ui::Rect(x, 0, view->frame().width(), view->frame().height()));
    });
}

// The row is looked up at the tap, so the action goes to the row the cell shows now, not the one
// it was made for.
void IMGroupUserCell::deleteAction()
{
    if (auto row = std::dynamic_pointer_cast<IMGroupUserCellMode>(cellMode()))
        row->deleteAction();
}

void IMGroupUserCell::moreAction()
{
    if (auto row = std::dynamic_pointer_cast<IMGroupUserCellMode>(cellMode()))
        row->moreAction();
}

/*
 * Puts a modal box over the key window's root screen, takes it down again and supplies the parts
 * that boxes share. A box calls prepare first, adds its content to the cleared and dimmed view,
 * and then calls present. closeThenReport ends the showing: it detaches the box, runs the answer
 * and schedules the box for deletion. Between present and close, the presenter remembers the box's
 * original parent, so that an answer is dropped when that parent no longer exists.
 */
#include "contacts/IMBoxPresenter.h"

#include "sys/Logger.h"
#include "ui/Application.h"
#include "ui/Button.h"
#include "ui/Font.h"
#include "ui/Label.h"
#include "ui/Screen.h"
#include "ui/View.h"
#include "ui/ViewController.h"
#include "ui/Window.h"

namespace {

const ui::Color kBoxBackground = ui::Color::hex(QStringLiteral("#f7f9fa"));
const ui::Color kBoxLine = ui::Color::hex(QStringLiteral("#dcddde"));
constexpr double kBoxWidthShare = 0.75;
constexpr double kTitleY = 12;
constexpr double kTitleHeight = 20;
constexpr double kTitleFontSize = 13;

ui::Button *boxRowButton(
    ui::View *box, const ui::Rect &frame, const QString &title, const ui::Color &color)
{
    auto *button = new ui::Button(ui::Button::Type::Custom, box);
    button->setFrame(frame);
    button->setBackgroundColor(ui::Color::clear());
    button->setTitle(title);
    button->setTitleColor(color);
    return button;
}

}  // namespace

ui::Size IMBoxPresenter::screenSize()
{
    return ui::Screen::size();
}

// Having a parent controller is the sign that the box is on show. In that case the call changes
// nothing and returns false, and the caller must stop before building content.
bool IMBoxPresenter::prepare(const ui::Size &screen)
{
    if (_box->parentViewController()) {
        sys::logWarning("contacts", "a box on show was asked to show again");
        return false;
    }
    ui::View *view = _box->view();
    // Clears what an earlier prepare may have left. Deletion is deferred to the event loop, so the
    // old views still exist when this returns; the loop runs over a copy of the list.
    for (ui::View *old : QList<ui::View *>(view->subviews()))
        old->deleteLater();
    view->setFrame(ui::Rect(ui::Point(0, 0), screen));
    view->setBackgroundColor(ui::Color::black().withAlpha(0.5));
    view->setUserInteractionEnabled(true);
    return true;
}

bool IMBoxPresenter::present()
{
    ui::Window *window = ui::Application::shared().keyWindow();
    // The cast gives null when the root is not a ui::ViewController, and that case is handled like
    // having no window: nothing is attached and false is returned.
    auto *root
        = window ? qobject_cast<ui::ViewController *>(window->rootViewController()) : nullptr;
    if (!root) {
        sys::logWarning("contacts", "no window has a root screen to show a box on");
        return false;
    }
    // The parent is read before the box is attached to the root screen. _askerGiven keeps a box
    // that never had a parent, whose answers are still delivered, apart from one whose parent has
    // since been destroyed.
    _asker = _box->parent();
    _askerGiven = _asker != nullptr;
    // The containment order matters: the root adopts the controller, then its view goes on screen,
    // and the box is told last that the move is complete.
    root->addChildViewController(_box);
    root->view()->addSubview(_box->view());
    _box->didMoveToParentViewController(root);
    return true;
}

void IMBoxPresenter::closeThenReport(std::function<void()> report)
{
    // `report` is a copy and nothing of the box is read after it: a block may show the next
    // box at once, or release this one.
    QPointer<ui::ViewController> box = _box;
    // Settled before the box is detached and before the report runs, since the report may release
    // the box and this presenter with it.
    const bool askerGone = _askerGiven && !_asker;
    _box->view()->removeFromSuperview();
    _box->removeFromParentViewController();
    if (report && !askerGone)
        report();
    // The QPointer is null if the report already deleted the box, which avoids a second deletion.
    if (box)
        box->deleteLater();
}

// Centres horizontally only: an eighth of the screen on the left plus three quarters of width
// leaves an eighth on the right. A screen 400 wide gives x = 50 and width 300. Change the eighth
// together with kBoxWidthShare; y is up to the caller.
ui::View *IMBoxPresenter::makeCentredBox(
    ui::View *parent, const ui::Size &screen, double y, double h)
{
    auto *box
        = new ui::View(ui::Rect(screen.width() / 8, y, screen.width() * kBoxWidthShare, h), parent);
    box->setBackgroundColor(kBoxBackground);
    box->setCornerRadius(kCornerRadius);
    box->setClipsToBounds(true);
    return box;
}

ui::Label *IMBoxPresenter::addTitle(ui::View *box, const QString &title)
{
    auto *label = new ui::Label(ui::Rect(0, kTitleY, box->width(), kTitleHeight), box);
    label->setFont(ui::Font::system(kTitleFontSize));
    label->setTextColor(systemGray());
    label->setTextAlignment(ui::TextAlignment::Center);
    label->setBackgroundColor(ui::Color::clear());
    label->setText(title);
    return label;
}

// The box must already have its final height, because the row is measured up from its bottom edge.
// In a box 300 by 120 with a row of 40, the row starts at 80 and the buttons meet at x = 150. Both
// callbacks must be set: they are called unchecked, and an empty std::function throws.
IMBoxPresenter::ButtonRow IMBoxPresenter::addButtonRow(ui::View *box, double rowHeight,
    QObject *context, const std::function<void()> &cancel, const std::function<void()> &confirm)
{
    const double w = box->width();
    const double top = box->height() - rowHeight;
    // The lines are added before the buttons, whose clear backgrounds let them show through.
    auto *separator = new ui::View(ui::Rect(0, top, w, kLineWidth), box);
    separator->setBackgroundColor(kBoxLine);
    auto *divider = new ui::View(ui::Rect(w / 2, top, kLineWidth, kDividerLength), box);
    divider->setBackgroundColor(kBoxLine);
    ButtonRow row;
    row.cancel = boxRowButton(
        box, ui::Rect(0, top, w / 2, rowHeight), QStringLiteral("取消"), ui::Color::black());
    row.confirm = boxRowButton(
        box, ui::Rect(w / 2, top, w / 2, rowHeight), QStringLiteral("确定"), systemOrange());
    // The callbacks are captured by value, so the caller's own function objects need not outlive
    // this call.
    row.cancel->addTarget(
        context, [cancel](ui::Control *) { cancel(); }, ui::Control::kTouchUpInside);
    row.confirm->addTarget(
        context, [confirm](ui::Control *) { confirm(); }, ui::Control::kTouchUpInside);
    return row;
}

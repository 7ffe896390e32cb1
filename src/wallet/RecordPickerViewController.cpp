/*
 * Builds a list above a bar with two buttons and leaves the meaning of both to the subclass, which
 * supplies the rows and handles cancelTapped and okTapped. A host opens it with setHidden(false),
 * which renews the marks, and then calls show with its own animations. Closing goes through
 * setHidden(true), without a fade of its own.
 */
#include "wallet/RecordPickerViewController.h"

#include "framework/UIColorQMConstant.h"
#include "framework/UIViewBorders.h"

#include "ui/Animation.h"
#include "ui/Button.h"
#include "ui/Font.h"
#include "ui/Label.h"

namespace {
const ui::Color kRecordPickerBackground = ui::Color::rgb(247, 247, 250);
const ui::Color kRecordPickerLine = ui::Color::rgb(221, 221, 221);
const ui::Color kRecordPickerOkColor = ui::Color::rgb(252, 126, 35);
}  // namespace

RecordPickerViewController::RecordPickerViewController(QObject *parent) : ui::ViewController(parent)
{ }

bool RecordPickerViewController::hidden()
{
    return view()->isHidden();
}

void RecordPickerViewController::setHidden(bool hidden)
{
    // Marking comes before the reload, since the reloaded rows are to show the confirmed choice
    // and not a pick left from a cancelled visit. On the first call the view may not be loaded
    // yet, hence the check of the list.
    if (!hidden) {
        markConfirmedChoice();
        if (_tableView)
            _tableView->reloadData();
    }
    view()->setHidden(hidden);
}

void RecordPickerViewController::show(
    bool, const std::function<void()> &animations, const std::function<void(bool)> &finish)
{
    // The end of the animation comes later, and the picker may be gone by then; the QPointer keeps
    // `finish` from being called in that case.
    QPointer<RecordPickerViewController> picker(this);
    ui::animate(this, kFadeSeconds, animations, [picker, finish](bool) {
        if (picker && finish)
            finish(picker->hidden());
    });
}

void RecordPickerViewController::callCancelAction()
{
    if (_clickCancelBtnAction) {
        // Runs a copy, because the action may set a new cancel block, and replacing a
        // std::function while it runs would destroy the code's own captures.
        const auto action = _clickCancelBtnAction;
        action();
    }
}

ui::View *RecordPickerViewController::viewForHeaderInSection(ui::TableView *, int)
{
    auto *header = new ui::View();
    header->setBackgroundColor(ui::Color::clear());
    return header;
}

void RecordPickerViewController::viewDidLoad()
{
    ui::ViewController::viewDidLoad();
    view()->setBackgroundColor(kRecordPickerBackground);
    _tableView = new ui::TableView(ui::Rect(), ui::TableView::Style::Plain, view());
    _tableView->setBackgroundColor(ui::Color::clear());
    _tableView->setSeparatorStyle(ui::TableView::SeparatorStyle::None);
    _tableView->setDataSource(this);
    _tableView->setDelegate(this);
    _bottomView = new ui::View(ui::Rect(), view());
    _bottomView->setBackgroundColor(ui::Color::whiteColor());
    _cancelButton = new ui::Button(ui::Button::Type::Custom, _bottomView);
    _cancelButton->setTitle(kCancelTitle);
    _cancelButton->setTitleColor(UIColorQMConstant::zq_gray_500());
    _cancelButton->titleLabel()->setFont(ui::Font::system(16));
    _cancelButton->addTarget(
        this, [this](ui::Control *) { cancelTapped(); }, ui::Control::kTouchUpInside);
    _okButton = new ui::Button(ui::Button::Type::Custom, _bottomView);
    _okButton->setTitle(kOkTitle);
    _okButton->setTitleColor(kRecordPickerOkColor);
    _okButton->titleLabel()->setFont(ui::Font::system(16));
    _okButton->addTarget(
        this, [this](ui::Control *) { okTapped(); }, ui::Control::kTouchUpInside);
    // Called by hand so that the bar and its buttons have their frames before the borders are
    // added to them.
    viewDidLayoutSubviews();
    UIViewBorders::addTopBorderWithHeight(_bottomView, 0.5, kRecordPickerLine);
    UIViewBorders::addRightBorderWithWidth(_cancelButton, 0.5, kRecordPickerLine);
}

void RecordPickerViewController::viewDidLayoutSubviews()
{
    ui::ViewController::viewDidLayoutSubviews();
    // A layout pass that comes before viewDidLoad has made the list has nothing to place.
    if (!_tableView)
        return;
    const ui::Rect bounds = view()->bounds();
    _tableView->setFrame(ui::Rect(0, 0, bounds.width(), bounds.height() - kBarHeight));
    _bottomView->setFrame(ui::Rect(0, bounds.height() - kBarHeight, bounds.width(), kBarHeight));
    // The OK button takes what the cancel button leaves, so the two always fill the width. With a
    // height of 600 the list gets 555 and the bar the last 45.
    const double half = bounds.width() / 2;
    _cancelButton->setFrame(ui::Rect(0, 0, half, kBarHeight));
    _okButton->setFrame(ui::Rect(half, 0, bounds.width() - half, kBarHeight));
}

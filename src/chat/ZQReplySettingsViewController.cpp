/*
 * Keeps an input panel parked below the view and moves it with the keyboard, for screens that add
 * or edit replies. A subclass calls buildReplyControls before viewWillAppear, which makes no
 * keyboard connection without the context object built there. openPanel only gives the panel's
 * text the focus; the keyboard notice that follows is what shows the panel. A tap on the catcher
 * gives the focus up, and the hide notice parks the panel again. The built views are held by
 * guarded pointers, because they can be deleted before the controller.
 */
#include "chat/ZQReplySettingsViewController.h"

#include "api/NSErrorAPIResponse.h"
#include "framework/CusAlertView.h"
#include "framework/ProgressHUDSimple.h"
#include "framework/UIColorQMConstant.h"
#include "framework/UIViewBorders.h"
#include "shell/ZQAddReplayinputView.h"
#include "ui/Animation.h"
#include "ui/Button.h"
#include "ui/Gesture.h"
#include "ui/Label.h"
#include "ui/Screen.h"
#include "ui/TextView.h"

#include <algorithm>

ZQReplySettingsViewController::ZQReplySettingsViewController(QObject *parent)
    : BaseViewController(parent)
{ }

ZQReplySettingsViewController::~ZQReplySettingsViewController()
{
    // The connection's receiver is the context, not the controller, and its handler captures this,
    // so it must be cut here. The context may already have died with the view; the pointer is then
    // null and the delete does nothing.
    QObject::disconnect(_keyboardConnection);
    delete _keyboardContext.data();
}

void ZQReplySettingsViewController::buildReplyControls(const QString &placeholder)
{
    const double width = view()->bounds().width();
    // Made without a superview: placing it is left to the code that takes it from
    // tableBottomView().
    _tableBottomView = new ui::View(ui::Rect(0, 0, width, kFooterHeight));
    _tableBottomView->setBackgroundColor(ui::Color::clear());
    _addButton = new ui::Button(ui::Button::Type::Custom, _tableBottomView);
    _addButton->setObjectName(QStringLiteral("addButton"));
    // The width is fixed from the view's width at build time: a view 320 wide gives a button 290
    // wide. It ends at 64, leaving 10 points of the footer below it.
    _addButton->setFrame(ui::Rect(15, 20, width - 30, 44));
    _addButton->setTitle(kAddTitle);
    _addButton->setTitleColor(ui::Color::whiteColor());
    _addButton->titleLabel()->setFont(ui::Font::system(17));
    _addButton->setBackgroundColor(UIColorQMConstant::zq_orange());
    _addButton->setCornerRadius(4);
    _addButton->addTarget(
        this, [this](ui::Control *) { addAction(); }, ui::Control::kTouchUpInside);

    // The keyboard's notifications come through a child of the view made before the panel: it
    // dies with the view before the panel's text (subviews only ever move behind it when
    // restacked), so the keyboard hiding as that text is deleted reaches nothing half destroyed.
    _keyboardContext = new QObject(view());
    _bgView = new ui::View(view()->bounds(), view());
    _bgView->setObjectName(QStringLiteral("bgView"));
    _bgView->setBackgroundColor(ui::Color::clear());
    // The catcher covers the whole view, so it stays hidden until the keyboard shows; otherwise it
    // would take the touches meant for the content.
    _bgView->setHidden(true);
    auto *tap = new ui::TapGesture(_bgView);
    tap->addTarget(this, [this](ui::GestureRecognizer *) {
        // Only a touch while the panel is being typed into takes the keyboard away.
        if (_textBgView && _textBgView->textView()->textView()->isFirstResponder())
            _textBgView->resignFirstResponder();
    });
    _bgView->addGestureRecognizer(tap);

    const ui::Rect bounds = view()->bounds();
    // The panel's top sits on the view's bottom edge, just out of sight: in a view 568 high it
    // spans 568 to 768.
    _textBgView = new ZQAddReplayinputView(
        ui::Rect(0, bounds.height(), bounds.width(), kPanelHeight), view());
    _textBgView->setObjectName(QStringLiteral("textBgView"));
    _textBgView->setHidden(true);
    _textBgView->setAlpha(0);
    _textBgView->setBackgroundColor(UIColorQMConstant::zq_gray_100());
    _textBgView->setShadow(ui::Color::black().withAlpha(0.5), 0.5, ui::Point(0, -3), 3);
    UIViewBorders::addTopBorderWithHeight(_textBgView, 0.5, UIColorQMConstant::zq_gray_300());
    _textBgView->textView()->setPlaceholder(placeholder);
    _textBgView->finishBtn()->addTarget(
        this, [this](ui::Control *c) { finishBtnAction(c); }, ui::Control::kTouchUpInside);
}

void ZQReplySettingsViewController::viewWillAppear(bool animated)
{
    BaseViewController::viewWillAppear(animated);
    // Keyboard notices matter only while this screen is on screen.
    QObject::disconnect(_keyboardConnection);
    if (!_keyboardContext)
        return;
    // Any earlier connection has been cut above, so appearing twice without disappearing between
    // still handles each notice once.
    _keyboardConnection = QObject::connect(&ui::Keyboard::shared(), &ui::Keyboard::notification,
        _keyboardContext, [this](const QString &name, const ui::KeyboardInfo &info) {
            keyboardNotification(name, info);
        });
}

void ZQReplySettingsViewController::viewWillDisappear(bool animated)
{
    // From here keyboard changes, including those caused by leaving the screen, no longer move the
    // panel.
    QObject::disconnect(_keyboardConnection);
    BaseViewController::viewWillDisappear(animated);
}

void ZQReplySettingsViewController::keyboardNotification(
    const QString &name, const ui::KeyboardInfo &info)
{
    if (!_textBgView)
        return;
    // Keyboard notices with other names are ignored.
    if (name == QLatin1String(ui::Keyboard::kWillShowNotification))
        keyboardWillShow(info);
    else if (name == QLatin1String(ui::Keyboard::kWillHideNotification))
        keyboardWillHide(info);
}

void ZQReplySettingsViewController::keyboardWillShow(const ui::KeyboardInfo &info)
{
    // The keyboard's frame is converted from window coordinates below, which needs the view to be
    // in a window.
    if (!_textBgView || !view()->window())
        return;
    // Made visible before the animation, so that the slide itself can be seen.
    _textBgView->setHidden(false);
    _textBgView->setAlpha(1);
    // The keyboard's top edge in the view's coordinates (the screen and the window share their
    // origin): the panel's bottom edge goes there.
    const double keyboardTop = view()->convertRectFrom(info.endFrame, nullptr).top();
    // The animation can outlast the views, so its blocks hold guarded pointers and check them
    // instead of reaching through this.
    QPointer<ui::View> panel = _textBgView.data();
    QPointer<ui::View> catcher = _bgView;
    ui::animate(this, info.duration, [panel, catcher, keyboardTop] {
        if (catcher)
            catcher->setHidden(false);
        if (panel) {
            ui::Rect frame = panel->frame();
            // With the keyboard's top at 352 the 200-point panel moves to 152 and ends where the
            // keyboard begins.
            frame.moveTop(keyboardTop - frame.height());
            panel->setFrame(frame);
        }
    });
    // The order matters: the panel is raised last and lies above the catcher. The other way round
    // the clear catcher would cover the panel and take the taps meant for its text and button.
    view()->bringSubviewToFront(_bgView);
    view()->bringSubviewToFront(_textBgView);
}

void ZQReplySettingsViewController::keyboardWillHide(const ui::KeyboardInfo &info)
{
    if (!_textBgView)
        return;
    QPointer<ui::View> panel = _textBgView.data();
    QPointer<ui::View> catcher = _bgView;
    const double bottom = view()->bounds().height();
    ui::animate(
        this, info.duration,
        [panel, catcher, bottom] {
            if (panel) {
                ui::Rect frame = panel->frame();
                // The same parked position that buildReplyControls gives the panel, taken from the
                // view's present height.
                frame.moveTop(bottom);
                panel->setFrame(frame);
                panel->setAlpha(0);
            }
            if (catcher)
                catcher->setHidden(true);
        },
        [panel](bool) {
            // Hidden only once the animation is over; hiding it at the start would cut off the
            // slide and the fade.
            if (panel)
                panel->setHidden(true);
        });
}

void ZQReplySettingsViewController::openPanel(quint64 type, const QString *text)
{
    // The panel is not checked here, so buildReplyControls must have run and the view must still
    // exist.
    _textBgView->setType(type);
    // A null pointer leaves the panel's text alone, while a pointer to an empty string sets it to
    // empty.
    if (text)
        _textBgView->setText(*text);
    _textBgView->becomeFirstResponder();
}

void ZQReplySettingsViewController::showSpinner()
{
    // The spinner is tied to this view, and hideSpinner closes it by passing the same one.
    ProgressHUDSimple::showLoading(QString(), view());
}

void ZQReplySettingsViewController::hideSpinner()
{
    ProgressHUDSimple::closeLoadingView(view());
}

void ZQReplySettingsViewController::showError(const sys::Error &error)
{
    // The error is turned into readable text first, so both kinds of failure end in the same
    // toast.
    showErrorText(NSErrorAPIResponse::reason(error));
}

void ZQReplySettingsViewController::showErrorText(const QString &text)
{
    ProgressHUDSimple::showErrorThenHide(text, view(), this);
}

void ZQReplySettingsViewController::showNotice(const QString &message)
{
    // No handler is passed, so the caller is not told when the alert closes.
    CusAlertView::showSimpleAlertWithTitle(kAlertTitle, message, kConfirmTitle, {}, nullptr);
}

/*
 * Gives screens their shared behaviour: a background colour, appearance hooks that tell the first
 * showing from later ones, a title label in the navigation item, and shortcuts for bar buttons.
 * The lifecycle methods call the base class first and then the matching hook, with one flag for
 * "will appear" and another for "did appear". The title methods work on the same label in the
 * navigation item's title view, so what one of them sets carries over to the next. The button
 * methods hand their action on to UIViewControllerBarButtonItem.
 */
#include "framework/BaseViewController.h"

#include "framework/ZQNavigationChildAppearance.h"

#include "sys/Device.h"
#include "sys/Logger.h"
#include "ui/Font.h"
#include "ui/Label.h"
#include "ui/NavigationController.h"
#include "ui/NavigationItem.h"
#include "ui/Screen.h"
#include "ui/layout/LayoutConstraint.h"

namespace {

const char *const kBaseScreenLog = "framework";

// The label comes back without an owner; each caller sets it as the title view straight away.
ui::Label *newTitleLabel(const ui::Color &color)
{
    auto *label = new ui::Label();
    label->setFont(ui::Font::system(17));
    label->setTextColor(color);
    label->setBackgroundColor(ui::Color::clear());
    label->setTextAlignment(ui::TextAlignment::Center);
    return label;
}

// A new title sizes its label afresh: fitted into the label's present size (as sizeToFit
// does) a longer title kept the old one's width and showed cut short ("子墨…") until the
// screen was opened again.
void fitTitleLabel(ui::Label *label, const QString &title)
{
    label->setText(title);
    label->setFrame(ui::Rect(label->frame().topLeft(), label->sizeThatFits(ui::Size())));
}

}  // namespace

BaseViewController::BaseViewController(QObject *parent) : ui::ViewController(parent)
{
    setHidesBottomBarWhenPushed(true);
}

BaseViewController::~BaseViewController()
{
    sys::logDebug(kBaseScreenLog, "内存释放 dealloc+++++:[%@]", screenDescription());
}

// A screen at address 8000 reads "<Name: 0x1f40>". The name set on the screen wins over Qt's class
// name, which matters in the destructor: by then the derived part is gone and metaObject() can no
// longer name the derived class.
QString BaseViewController::screenDescription() const
{
    const QString name
        = className().isEmpty() ? QString::fromLatin1(metaObject()->className()) : className();
    return QStringLiteral("<%1: 0x%2>").arg(name).arg(quintptr(this), 0, 16);
}

void BaseViewController::viewDidLoad()
{
    ui::ViewController::viewDidLoad();
    view()->setBackgroundColor(ui::Color::rgb(247, 247, 250));
    // Together with the empty edge set this makes content begin below the navigation bar, with no
    // scroll inset added, so derived screens can lay out from 0.
    setAutomaticallyAdjustsScrollViewInsets(false);
    setEdgesForExtendedLayout(kEdgeNone);
    sys::logDebug(kBaseScreenLog, "内存释放 viewDidLoad+++++:[%@]", screenDescription());
}

void BaseViewController::viewWillAppear(bool animated)
{
    ui::ViewController::viewWillAppear(animated);
    if (!_isWillAppearFirst) {
        // Set before the hook runs, so a nested call would already count as a later appearance.
        // The flag is not reset here, so the "second" hook runs on every showing after the first.
        _isWillAppearFirst = true;
        viewWillAppearFirstHandle();
    } else {
        viewWillAppearSecondHandle();
    }
}

void BaseViewController::viewDidAppear(bool animated)
{
    ui::ViewController::viewDidAppear(animated);
    // The cast gives null both without a navigation controller and with one that does not take
    // these reports; otherwise it hears of the screen before the hooks below run.
    if (auto *nav = dynamic_cast<ZQNavigationChildAppearance *>(navigationController()))
        nav->childViewDidAppear(this);
    if (!_isAppearFirst) {
        _isAppearFirst = true;
        viewDidAppearFirstHandle();
    } else {
        viewDidAppearSecondHandle();
    }
}

void BaseViewController::viewDidDisappear(bool animated)
{
    ui::ViewController::viewDidDisappear(animated);
}

void BaseViewController::viewWillAppearFirstHandle()
{
    sys::logInfo(kBaseScreenLog, "%@ viewWillFistAppealed", className());
}

void BaseViewController::viewWillAppearSecondHandle()
{
    sys::logInfo(kBaseScreenLog, "%@ viewWillAppealedSecondHangdle", className());
}

void BaseViewController::viewDidAppearFirstHandle()
{
    sys::logInfo(kBaseScreenLog, "%@ viewDidFistAppealed", className());
}

void BaseViewController::viewDidAppearSecondHandle()
{
    sys::logInfo(kBaseScreenLog, "%@ viewDidAppealedSecondHangdle", className());
}

ui::ViewController::StatusBarStyle BaseViewController::preferredStatusBarStyle() const
{
    if (sys::Device::current().systemVersion().toDouble() < 7)
        return StatusBarStyle::BlackOpaque;
    return StatusBarStyle::Default;
}

// Creates the label only if the title view is empty. A title view that is not a label stays in
// place, and the text then reaches only the base class's title.
void BaseViewController::setTitle(const QString &title)
{
    ui::ViewController::setTitle(title);
    ui::NavigationItem *item = navigationItem();
    if (!item->titleView())
        item->setTitleView(newTitleLabel(_titleColor.value_or(ui::Color::rgb(60, 61, 61))));
    if (auto *label = qobject_cast<ui::Label *>(item->titleView()))
        fitTitleLabel(label, title);
}

void BaseViewController::setTitleColor(const ui::Color &color)
{
    // Kept as well as applied, so the colour also holds for a label that setTitle creates later.
    _titleColor = color;
    if (auto *label = qobject_cast<ui::Label *>(navigationItem()->titleView()))
        label->setTextColor(color);
}

// Unlike setTitle, this replaces a title view that is not a label, starts a new label in black
// whatever setTitleColor stored, and leaves the screen's own title alone.
void BaseViewController::setLabelTitle(const QString &text)
{
    auto *label = qobject_cast<ui::Label *>(navigationItem()->titleView());
    if (!label) {
        label = newTitleLabel(ui::Color::black());
        navigationItem()->setTitleView(label);
    }
    fitTitleLabel(label, text);
}

void BaseViewController::setLabelAttrTitle(const ui::AttributedString &text)
{
    auto *label = qobject_cast<ui::Label *>(navigationItem()->titleView());
    if (!label) {
        label = newTitleLabel(ui::Color::black());
        navigationItem()->setTitleView(label);
    }
    // The limit of two lines stays on the label, so a later plain title that reuses it may also
    // take two.
    label->setNumberOfLines(2);
    label->setAttributedText(text);
    label->sizeToFit();
}

void BaseViewController::setUpTitleTopButtonView(
    const QString &title, const QString &imageString, Action action)
{
    UIViewControllerBarButtonItem::zq_setUpTitleTopButtonView(
        this, title, imageString, std::move(action));
}

// Shares its installer with setLeftCancel and differs in the action: this one ends in onBack,
// which pops the screen, the other in onDone, which dismisses it.
void BaseViewController::setBackArrow()
{
    UIViewControllerBarButtonItem::zq_setBackSel(this, [this](QObject *sender) { onBack(sender); });
}

void BaseViewController::setLeftCancel()
{
    UIViewControllerBarButtonItem::zq_setBackSel(this, [this](QObject *sender) { onDone(sender); });
}

void BaseViewController::setLeftString(Action action, const QString &text)
{
    UIViewControllerBarButtonItem::zq_setLeftString(this, std::move(action), text);
}

void BaseViewController::setRightString(Action action, const QString &text)
{
    UIViewControllerBarButtonItem::zq_setRightString(this, std::move(action), text);
}

void BaseViewController::setUnEnbaleRightString(const QString &text)
{
    UIViewControllerBarButtonItem::zq_setUnEnbaleRightString(this, text);
}

void BaseViewController::setLeftString(Action action, const ui::AttributedString &text)
{
    UIViewControllerBarButtonItem::zq_setLeftString(this, std::move(action), text);
}

void BaseViewController::setRightString(Action action, const ui::AttributedString &text)
{
    UIViewControllerBarButtonItem::zq_setRightString(this, std::move(action), text);
}

ui::Button *BaseViewController::setLeftButton(Action action, const QString &imageName)
{
    return UIViewControllerBarButtonItem::zq_setLeftButton(this, std::move(action), imageName);
}

ui::Button *BaseViewController::setRightButton(Action action, const QString &imageName)
{
    return UIViewControllerBarButtonItem::zq_setRightButton(this, std::move(action), imageName);
}

void BaseViewController::onBack(QObject *sender)
{
    Q_UNUSED(sender);
    // A screen outside a navigation controller has nothing to pop, so the call does nothing.
    if (ui::NavigationController *nav = navigationController())
        nav->popViewController(true);
}

void BaseViewController::onDone(QObject *sender)
{
    Q_UNUSED(sender);
    dismissViewController(true, [] {});
}

// Opens the tips strip to a height of 40 and puts one line of red text into it. The constraint and
// the strip are checked separately, and either may be missing.
void BaseViewController::addTopTipsViewWithStr(const QString &text)
{
    auto *label = new ui::Label();
    label->setBackgroundColor(ui::Color::clear());
    label->setFont(ui::Font::system(14));
    label->setNumberOfLines(1);
    label->setTextColor(ui::Color::red());
    label->setTextAlignment(ui::TextAlignment::Center);
    label->setText(text);
    label->sizeToFit();
    if (auto height = _topTipsViewHeight.lock())
        height->setOffset(40);
    if (_topTipsView)
        _topTipsView->setBackgroundColor(ui::Color::rgb(252, 241, 240));
    // Only the measured height is kept; the width comes from the screen. A label 17 high on a
    // screen 375 wide gets y = 11.5 and a width of 355.
    const double labelHeight = label->frame().height();
    label->setFrame(
        ui::Rect(10, (40 - labelHeight) / 2, ui::Screen::size().width() - 20, labelHeight));
    // Text wider than the label shrinks to fit, as it has just one line.
    label->setAdjustsFontSizeToFitWidth(true);
    // The strip takes the label over; without a strip it would have no owner, so it is deleted.
    if (_topTipsView)
        _topTipsView->addSubview(label);
    else
        delete label;
    // Applies the new height now and not at the next layout pass.
    view()->layoutIfNeeded();
}

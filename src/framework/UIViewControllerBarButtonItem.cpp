/*
 * Builds buttons, labels and bar items and puts them into a screen's navigation item. The text
 * variants go through textButton and install, the picture variants through imageButton, and both
 * connect their action in sendOnTouchUp. Installing on one side replaces the item set there
 * before, so the last call for a side wins. Only the plain right-hand label is remembered between
 * calls, in a small holder object that is a child of the screen. zq_onBack accepts a null screen,
 * while installing into the bar needs a real one.
 */
#include "framework/UIViewControllerBarButtonItem.h"

#include "api/UIColorQuillet.h"
#include "framework/UIImagenuvo.h"
#include "ui/Button.h"
#include "ui/Font.h"
#include "ui/ImageView.h"
#include "ui/Label.h"
#include "ui/NavigationController.h"
#include "ui/NavigationItem.h"
#include "ui/ViewController.h"
#include "ui/layout/LayoutConstraint.h"

#include <QPointer>

namespace UIViewControllerBarButtonItem {

namespace {

constexpr double kBarButtonFontSize = 15;

// The right-hand label of zq_setRightString rides on its screen.
class BarButtonRightLabelHolder final : public QObject {
public:
    // As a child of the screen the holder is deleted with it. The QPointer does not keep the label
    // alive: it turns null when the label is destroyed, and zq_setRightString then makes a new
    // one.
    explicit BarButtonRightLabelHolder(QObject *parent) : QObject(parent) { }
    QPointer<ui::Label> label;
};

// Finds the holder among the direct children or creates it, so a screen gets one at most. The
// class has no Q_OBJECT macro, which is why the search uses dynamic_cast and not qobject_cast.
BarButtonRightLabelHolder *rightLabelHolder(ui::ViewController *vc)
{
    for (QObject *child : vc->children())
        if (auto *holder = dynamic_cast<BarButtonRightLabelHolder *>(child))
            return holder;
    return new BarButtonRightLabelHolder(vc);
}

// An empty action connects nothing, because calling an empty std::function would throw. The lambda
// keeps its own copy of the action, and the tapped control reaches it as the sender.
void sendOnTouchUp(ui::ViewController *vc, ui::Control *control, Action action)
{
    if (!action)
        return;
    control->addTarget(
        vc, [action](ui::Control *sender) { action(sender); }, ui::Control::kTouchUpInside);
}

// Common base of the text buttons. It sets neither title nor size: the callers add the title and
// then call install.
ui::Button *textButton(ui::ViewController *vc, Action action)
{
    auto *button = new ui::Button(ui::Button::Type::Custom);
    button->setBackgroundColor(ui::Color::clear());
    button->titleLabel()->setFont(ui::Font::system(kBarButtonFontSize));
    sendOnTouchUp(vc, button, std::move(action));
    return button;
}

// Call this after the title and font are set, because the size is taken from them here. The label
// is fitted first, then the button around it.
void install(ui::ViewController *vc, ui::Button *button, bool left)
{
    button->titleLabel()->sizeToFit();
    button->sizeToFit();
    auto *item = new ui::BarButtonItem(button);
    if (left)
        vc->navigationItem()->setLeftBarButtonItem(item);
    else
        vc->navigationItem()->setRightBarButtonItem(item);
}

ui::Button *plainTextButton(
    ui::ViewController *vc, Action action, const QString &text, const ui::Color &color, bool left)
{
    ui::Button *button = textButton(vc, std::move(action));
    button->setTitle(text);
    button->setTitleColor(color);
    install(vc, button, left);
    return button;
}

// Sets no title colour, unlike plainTextButton; the look is left to the attributed string.
ui::Button *attributedTextButton(
    ui::ViewController *vc, Action action, const ui::AttributedString &text, bool left)
{
    ui::Button *button = textButton(vc, std::move(action));
    button->setAttributedTitle(text);
    install(vc, button, left);
    return button;
}

// Does not go through install: the frame comes from the picture, and sizeToFit there could change
// it. A picture that cannot be found gives a button of size 0 x 0, which is still installed.
ui::Button *imageButton(ui::ViewController *vc, Action action, const QString &imageName, bool left)
{
    const ui::Image image = ui::Image::named(imageName);
    auto *button = new ui::Button(ui::Button::Type::Custom);
    button->setFrame(ui::Rect(ui::Point(0, 0), image.isNull() ? ui::Size(0, 0) : image.size()));
    button->setBackgroundImage(image);
    button->setContentEdgeInsets(ui::EdgeInsets());
    button->titleLabel()->setFont(ui::Font::system(12));
    button->setTitleColor(ui::Color::black());
    // The title fades while the button is pressed or selected.
    button->setTitleColor(ui::Color::white(0.3), ui::Control::kHighlighted);
    button->setTitleColor(ui::Color::white(0.3), ui::Control::kSelected);
    sendOnTouchUp(vc, button, std::move(action));
    auto *item = new ui::BarButtonItem(button);
    if (left)
        vc->navigationItem()->setLeftBarButtonItem(item);
    else
        vc->navigationItem()->setRightBarButtonItem(item);
    return button;
}

}  // namespace

// A screen without a navigation controller is left as it is.
void zq_onBack(ui::ViewController *vc)
{
    if (ui::NavigationController *nav = vc ? vc->navigationController() : nullptr)
        nav->popViewController(true);
}

void zq_setBack(ui::ViewController *vc)
{
    // The lambda holds a guarded pointer, not the bare one, so a call after the screen is gone
    // does nothing.
    QPointer<ui::ViewController> guard(vc);
    zq_setBackSel(vc, [guard](QObject *) {
        if (guard)
            zq_onBack(guard);
    });
}

void zq_setBackSel(ui::ViewController *vc, Action action)
{
    zq_setBackSel(vc, std::move(action), QStringLiteral("ic_back.png"));
}

// The action sits on the bar item itself, not on a button inside it, so its sender is a
// ui::BarButtonItem. Code that casts the sender must allow for this difference from the button
// functions. With an empty action the arrow shows but does nothing.
void zq_setBackSel(ui::ViewController *vc, Action action, const QString &imageName)
{
    auto *item = new ui::BarButtonItem(
        UIImagenuvo::zq_imageWithRenderingOriginal(ui::Image::named(imageName)),
        ui::BarButtonItem::Style::Plain);
    item->setImageInsets(ui::EdgeInsets{5, 0, 0, 0});
    if (action)
        item->setAction(vc, [action](ui::BarButtonItem *sender) { action(sender); });
    vc->navigationItem()->setLeftBarButtonItem(item);
}

// The button gets no target, so a tap on it has no effect. A later call that sets a left item
// replaces it.
void zq_hideLeft(ui::ViewController *vc)
{
    auto *button = new ui::Button(ui::Button::Type::Custom);
    button->setFrame(ui::Rect(0, 0, 19, 19));
    vc->navigationItem()->setLeftBarButtonItem(new ui::BarButtonItem(button));
}

ui::Button *zq_setLeftString(ui::ViewController *vc, Action action, const QString &text)
{
    return plainTextButton(vc, std::move(action), text, ui::Color::rgb(109, 109, 109), true);
}

ui::Button *zq_setRightString(ui::ViewController *vc, Action action, const QString &text)
{
    return plainTextButton(vc, std::move(action), text, ui::Color::rgb(60, 61, 61), false);
}

// The empty action means that no target is connected. A caller that enables the button later must
// add a target as well, or taps will do nothing.
ui::Button *zq_setUnEnbaleRightString(ui::ViewController *vc, const QString &text)
{
    ui::Button *button = plainTextButton(vc, {}, text, ui::Color::rgb(157, 157, 157), false);
    // The grey is the normal look of this button, also while it is disabled.
    button->setTitleColor(ui::Color::rgb(157, 157, 157), ui::Control::kDisabled);
    button->setEnabled(false);
    return button;
}

ui::Button *zq_setLeftString(
    ui::ViewController *vc, Action action, const ui::AttributedString &text)
{
    return attributedTextButton(vc, std::move(action), text, true);
}

ui::Button *zq_setRightString(
    ui::ViewController *vc, Action action, const ui::AttributedString &text)
{
    return attributedTextButton(vc, std::move(action), text, false);
}

// Repeated calls change the text of one label, so a screen can update it often without building
// new bar items.
ui::Label *zq_setRightString(ui::ViewController *vc, const QString &text)
{
    BarButtonRightLabelHolder *holder = rightLabelHolder(vc);
    if (!holder->label) {
        // This frame is only a start; sizeToFit below replaces it once the text is known.
        auto *label = new ui::Label(ui::Rect(0, 0, 52, 44));
        label->setBackgroundColor(ui::Color::clear());
        label->setFont(ui::Font::system(kBarButtonFontSize));
        label->setTextColor(ui::Color::rgb(60, 61, 61));
        label->setTextAlignment(ui::TextAlignment::Right);
        holder->label = label;
    }
    ui::Label *label = holder->label;
    label->setText(text);
    label->sizeToFit();
    ui::BarButtonItem *current = vc->navigationItem()->rightBarButtonItem();
    // A new bar item is needed on first use, or when something else has taken the right side
    // since. After a right-hand button was installed, for instance, the current custom view is
    // that button, and this call puts the label back.
    if (!current || current->customView() != label)
        vc->navigationItem()->setRightBarButtonItem(new ui::BarButtonItem(label));
    return label;
}

ui::Button *zq_setLeftButton(ui::ViewController *vc, Action action, const QString &imageName)
{
    return imageButton(vc, std::move(action), imageName, true);
}

ui::Button *zq_setRightButton(ui::ViewController *vc, Action action, const QString &imageName)
{
    return imageButton(vc, std::move(action), imageName, false);
}

// The label is placed first, because the picture's position is read from the label's frame. The
// container goes in as the title view, so the left and right items stay untouched.
ui::View *zq_setUpTitleTopButtonView(
    ui::ViewController *vc, const QString &title, const QString &imageString, Action action)
{
    auto *container = new ui::View(ui::Rect(0, 0, 180, 44));
    container->setObjectName(QStringLiteral("titleTopButtonView"));
    container->setBackgroundColor(ui::Color::clear());

    const ui::Font font = ui::Font::system(18);
    auto *label = new ui::Label(ui::Rect(), container);
    label->setFont(font);
    label->setBackgroundColor(ui::Color::clear());
    label->setTextAlignment(ui::TextAlignment::Center);
    label->setTextColor(UIColorQuillet::zq_colorWithARGB(0x3D3D3D));
    label->setText(title);
    // An empty title still gets a label 10 points wide.
    const double w = std::max(10.0, ui::lineWidth(title, font));
    // Centred in the 180 x 44 container. A title 80 points wide starts at x = 50, and 7 points
    // remain above and below the 30-point height.
    label->setFrame(ui::Rect((180 - w) / 2, 7, w, 30));

    const ui::Image image = ui::Image::named(imageString);
    const ui::Size imageSize = image.isNull() ? ui::Size(0, 0) : image.size();
    auto *imageView = new ui::ImageView(image, container);
    // The picture is drawn at 1.2 times its size and centred vertically. After that 80-point
    // title, which ends at 130, a 10 x 10 picture becomes 12 x 12 at x = 135, y = 16. A missing
    // picture takes no room.
    imageView->setFrame(ui::Rect(label->frame().x() + label->frame().width() + 5,
        (44 - 1.2 * imageSize.height()) / 2, 1.2 * imageSize.width(), 1.2 * imageSize.height()));

    // Added last and as large as the container, so it lies over the label and the picture and
    // takes the taps for both.
    auto *button = new ui::Button(ui::Button::Type::Custom, container);
    button->setBackgroundColor(ui::Color::clear());
    button->setFrame(container->bounds());
    sendOnTouchUp(vc, button, std::move(action));

    vc->navigationItem()->setTitleView(container);
    return container;
}

// The button goes into `view`, not into the navigation bar; `vc` serves only as the target of the
// action. Each call adds another button, and a null view gives null.
ui::Button *zq_setBottomString(
    ui::ViewController *vc, Action action, const QString &text, ui::View *view)
{
    if (!view)
        return nullptr;
    auto *button = new ui::Button(ui::Button::Type::Custom, view);
    button->titleLabel()->setFont(ui::Font::system(18));
    button->setTitle(text);
    button->setTitleColor(ui::Color::whiteColor());
    button->setBackgroundColor(ui::Color::rgb(252, 126, 35));
    button->setAlpha(0.9);
    button->titleLabel()->sizeToFit();
    button->sizeToFit();
    sendOnTouchUp(vc, button, std::move(action));
    // The superview is set in the constructor, before these constraints refer to it. They decide
    // the final frame, so the size from sizeToFit above does not last.
    button->makeConstraints([view](ui::layout::ConstraintMaker &m) {
        m.left().equalTo(view);
        m.right().equalTo(view);
        m.bottom().equalTo(view);
        m.height().equalTo(44);
    });
    return button;
}

}  // namespace UIViewControllerBarButtonItem

/*
 * Builds navigation-bar titles and buttons for a screen and routes their taps. The single-item
 * setters wrap their item in a list, the list setters turn each item into a button through
 * ZQCK_naviButtonWithNaviItem, and the result replaces one side of the bar. A button carries its
 * item as its key; a tap reads the item back and runs its callback, which for the back and dismiss
 * items ends in ZQCK_onBack or ZQCK_onDismiss. Texts and colours the item leaves open come from
 * the shared appearance.
 */
#include "kit/UIViewControllerZQCKNaviItem.h"

#include "kit/UIButtonZQCKEdgeInsets.h"
#include "kit/UIViewControllerZQCKNavigationController.h"
#include "kit/UIViewZQCKKey.h"
#include "kit/ZQCKUIApperance.h"

#include "ui/Button.h"
#include "ui/Label.h"
#include "ui/NavigationController.h"
#include "ui/NavigationItem.h"
#include "ui/ViewController.h"

namespace UIViewControllerZQCKNaviItem {

namespace {

// Keeps the list's order. A null item still takes a place, as a blank button.
QList<ui::BarButtonItem *> zqckBarItems(
    ui::ViewController *vc, const QList<ZQCKNaviButtonItemPtr> &items, bool right)
{
    QList<ui::BarButtonItem *> out;
    for (const ZQCKNaviButtonItemPtr &item : items)
        out << new ui::BarButtonItem(ZQCK_naviButtonWithNaviItem(vc, item, right));
    return out;
}

}  // namespace

void ZQCK_setNaviTitle(ui::ViewController *vc, const QString &text)
{
    ZQCK_setNaviAttributedTitle(
        vc, ui::AttributedString(text, ZQCKUIApperance::sharedInstance()->naviTitleAttributes()));
}

void ZQCK_setNaviAttributedTitle(ui::ViewController *vc, const ui::AttributedString &text)
{
    if (!vc)
        return;
    ui::NavigationItem *navItem = vc->navigationItem();
    auto *label = qobject_cast<ui::Label *>(navItem->titleView());
    if (!label) {
        label = new ui::Label(ui::Rect());
        label->setTextAlignment(ui::TextAlignment::Center);
        label->setBackgroundColor(ui::Color::clear());
        navItem->setTitleView(label);
    }
    label->setAttributedText(text);
    // The fit is measured from the text, so this has to follow setAttributedText, also when an old
    // label is reused.
    label->sizeToFit();
}

void ZQCK_setNaviBackArrow(ui::ViewController *vc)
{
    if (!vc)
        return;
    // The callback is stored in the item and may outlast the screen, so it holds the screen
    // weakly; a plain pointer could dangle.
    QPointer<ui::ViewController> screen = vc;
    auto item
        = ZQCKNaviButtonItem::naviItemWithImage(ZQCKUIApperance::sharedInstance()->naviBackImage(),
            [screen](const ZQCKNaviButtonItemPtr &) {
                if (screen)
                    ZQCK_onBack(screen);
            });
    ZQCK_setNaviLeftWithNaviItem(vc, item);
}

void ZQCK_setNaviDismissWithTitle(ui::ViewController *vc, const QString &title)
{
    if (!vc)
        return;
    QPointer<ui::ViewController> screen = vc;
    auto item
        = ZQCKNaviButtonItem::naviItemWithTitle(title, [screen](const ZQCKNaviButtonItemPtr &) {
              if (screen)
                  ZQCK_onDismiss(screen);
          });
    ZQCK_setNaviLeftWithNaviItem(vc, item);
}

void ZQCK_onBack(ui::ViewController *vc)
{
    // The lookup answers null for a null `vc` too, so this one test covers both a missing screen
    // and a screen outside a stack.
    if (auto *nav = UIViewControllerZQCKNavigationController::ZQCKNavigationController(vc))
        nav->popViewController(true);
}

void ZQCK_onDismiss(ui::ViewController *vc)
{
    if (auto *nav = UIViewControllerZQCKNavigationController::ZQCKNavigationController(vc))
        nav->dismissViewController(true);
}

// A null item does not clear the side but puts a blank button there; to clear it, give
// ZQCK_setNaviLeftWithNaviItems an empty list.
void ZQCK_setNaviLeftWithNaviItem(ui::ViewController *vc, const ZQCKNaviButtonItemPtr &item)
{
    ZQCK_setNaviLeftWithNaviItems(vc, {item});
}

void ZQCK_setNaviRightWithNaviItem(ui::ViewController *vc, const ZQCKNaviButtonItemPtr &item)
{
    ZQCK_setNaviRightWithNaviItems(vc, {item});
}

void ZQCK_setNaviLeftWithNaviItems(
    ui::ViewController *vc, const QList<ZQCKNaviButtonItemPtr> &items)
{
    if (vc)
        vc->navigationItem()->setLeftBarButtonItems(zqckBarItems(vc, items, false));
}

void ZQCK_setNaviRightWithNaviItems(
    ui::ViewController *vc, const QList<ZQCKNaviButtonItemPtr> &items)
{
    if (vc)
        vc->navigationItem()->setRightBarButtonItems(zqckBarItems(vc, items, true));
}

ui::Button *ZQCK_naviButtonWithNaviItem(
    ui::ViewController *vc, const ZQCKNaviButtonItemPtr &item, bool right)
{
    auto *button = new ui::Button(ui::Button::Type::Custom);
    button->setBackgroundColor(ui::Color::clear());
    // A null item's button goes back here, before any sizing, so it gets neither the minimum width
    // nor a tap handler.
    if (!item)
        return button;
    const ZQCKUIApperance *appearance = ZQCKUIApperance::sharedInstance();
    // Normal and pressed attributes are chosen separately: an item that sets only its normal ones
    // still gets the appearance's pressed ones for its side.
    const ui::TextAttributes normal = item->titleAttributes().value_or(
        right ? appearance->naviRightTitleAttributes() : appearance->naviLeftTitleAttributes());
    const ui::TextAttributes pressed
        = item->titlePressAttributes().value_or(right ? appearance->naviRightTitlePressAttributes()
                                                      : appearance->naviLeftTitlePressAttributes());
    if (!item->title().isEmpty()) {
        button->setAttributedTitle(
            ui::AttributedString(item->title(), normal), ui::Control::kNormal);
        button->setAttributedTitle(
            ui::AttributedString(item->title(), pressed), ui::Control::kHighlighted);
    }
    if (!item->image().isNull())
        button->setImage(item->image(), ui::Control::kNormal);

    // Has to come after the title and image are set, since the fitted width decides whether the
    // button is widened.
    button->sizeToFit();
    const double w = button->width();
    // A button of 35 points or more stays as it is. One of 21 is widened to 35, which leaves 7
    // points on either side of centred content: `shift` is 17.5 - 10.5 = 7, and each call below
    // gets 3.5.
    if (w < kZQCKNaviButtonMinWidth) {
        const ui::Rect f = button->frame();
        button->setFrame(ui::Rect(f.x(), f.y(), kZQCKNaviButtonMinWidth, f.height()));
        // The content moves by `shift` towards the outer edge, so it sits against the bar's
        // edge inside the wider touch area. Our button moves a part by the difference of its
        // left and right insets (both set here, with opposite signs), so half the shift goes in.
        const double shift = kZQCKNaviButtonMinWidth / 2 - w / 2;
        const int direction = right ? UIButtonZQCKEdgeInsets::kZQCKDirectionRight
                                    : UIButtonZQCKEdgeInsets::kZQCKDirectionLeft;
        // Image and title take the same offset and direction, so they move together and the gap
        // between them is kept.
        UIButtonZQCKEdgeInsets::ZQCK_setImageEdgeWithOffset(button, shift / 2, direction);
        UIButtonZQCKEdgeInsets::ZQCK_setTitleEdgeWithOffset(button, shift / 2, direction);
    }

    if (item->selBlock()) {
        // Stored under the exact pointer type that ZQCK_naviButtonItemAction asks for; with
        // another type the variant would give back a null item and the tap would do nothing.
        UIViewZQCKKey::setZqck_key(button, QVariant::fromValue(item));
        // Without a screen the item is still attached but no tap handler is added; a direct call
        // of ZQCK_naviButtonItemAction still runs the callback.
        if (vc) {
            QPointer<ui::Button> guard = button;
            button->addTarget(
                vc,
                [vc, guard](ui::Control *) {
                    if (guard)
                        ZQCK_naviButtonItemAction(vc, guard);
                },
                ui::Control::kTouchUpInside);
        }
    }
    return button;
}

void ZQCK_naviButtonItemAction(ui::ViewController *vc, ui::Button *button)
{
    Q_UNUSED(vc);
    const auto item = UIViewZQCKKey::zqck_key(button).value<ZQCKNaviButtonItemPtr>();
    // The callback is handed its own item, so it can use the item without capturing it.
    if (item && item->selBlock())
        item->selBlock()(item);
}

}  // namespace UIViewControllerZQCKNaviItem

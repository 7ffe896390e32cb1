/*
 * Builds two footer buttons and ties them together with constraints, so that they split the width
 * between the margins evenly at any footer size. The left button is styled in full here, while the
 * right one gets no background.
 */
#include "pay/screens/ZQPTwoButtonTableViewFooterView.h"

#include "pay/screens/ZQPTableViewButtonFooterView.h"
#include "pay/screens/ZQPUIApperance.h"

#include "ui/Button.h"
#include "ui/Label.h"
#include "ui/Screen.h"
#include "ui/TableView.h"

ZQPTwoButtonTableViewFooterView::ZQPTwoButtonTableViewFooterView()
    : ZQPTwoButtonTableViewFooterView(ui::Rect(
        0, 0, ui::Screen::bounds().width(), ZQPTableViewButtonFooterView::kZQPFooterHeight))
{ }

ZQPTwoButtonTableViewFooterView::ZQPTwoButtonTableViewFooterView(const ui::Rect &frame)
{
    setFrame(frame);
    commitUI();
}

void ZQPTwoButtonTableViewFooterView::commitUI()
{
    const ZQPUIApperance *look = ZQPUIApperance::shareInstance();
    ui::View *content = contentView();

    _leftButton = new ui::Button(ui::Button::Type::Custom, content);
    _leftButton->setFrame(ui::Rect(0, 0, 100, 44));
    _leftButton->setTitleColor(look->heavyTextColor(), ui::Control::kNormal);
    _leftButton->titleLabel()->setFont(look->midFont());
    _leftButton->setCornerRadius(3);
    _leftButton->setBorderColor(look->lightLineColor());
    _leftButton->setBorderWidth(0.5);
    // Clipping keeps the button's content inside the rounded corners.
    _leftButton->setClipsToBounds(true);

    _rightButton = new ui::Button(ui::Button::Type::Custom, content);
    _rightButton->setTitleColor(ui::Color::whiteColor(), ui::Control::kNormal);
    _rightButton->titleLabel()->setFont(look->midFont());
    _rightButton->setCornerRadius(3);
    _rightButton->setClipsToBounds(true);

    const double margin = look->leftAndRightMargin();
    const double inset = ZQPTableViewButtonFooterView::kZQPButtonInset;
    // Sets no width or trailing edge: the left button gets its width from the right button's
    // constraints below, so the two sets must stay together.
    _leftButton->makeConstraints([content, margin, inset](ui::layout::ConstraintMaker &m) {
        m.top().equalTo(content).offset(inset);
        // The offset is negative to move the edge up, into the footer; at the default height of 84
        // the buttons are 84 - 2 * 20 = 44 high.
        m.bottom().equalTo(content).offset(-inset);
        m.leading().equalTo(content).offset(margin);
    });
    ui::Button *left = _leftButton;
    _rightButton->makeConstraints([content, left, margin, inset](ui::layout::ConstraintMaker &m) {
        m.top().equalTo(content).offset(inset);
        m.bottom().equalTo(content).offset(-inset);
        m.trailing().equalTo(content).offset(-margin);
        m.leading().equalTo(left, ui::layout::Attr::Trailing).offset(kZQPButtonGap);
        // Equal widths settle the split: 375 across with margins of 15 and a gap of 10 gives (375
        // - 30 - 10) / 2 = 167.5 each.
        m.width().equalTo(left);
    });
}

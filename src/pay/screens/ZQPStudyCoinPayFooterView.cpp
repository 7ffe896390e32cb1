/*
 * Stacks the pay button over the shared call button in a footer of fixed height. Both are held by
 * constraints to the content view and to each other, and no action is attached here, so the
 * buttons do nothing until the owner adds targets through the accessors.
 */
#include "pay/screens/ZQPStudyCoinPayFooterView.h"

#include "kit/UIColorZQCKUtil.h"
#include "pay/screens/UIImagezqp.h"
#include "pay/screens/ZQPServiceCallView.h"
#include "pay/screens/ZQPUIApperance.h"

#include "ui/Button.h"
#include "ui/Label.h"
#include "ui/Screen.h"
#include "ui/TableView.h"

ZQPStudyCoinPayFooterView::ZQPStudyCoinPayFooterView()
{
    // The height is the sum of the vertical layout: 30 above the pay button, 44 for it, a gap of
    // 20, 25 for the call button and 20 below make 139. Change one of these and the constant has
    // to follow.
    setFrame(ui::Rect(0, 0, ui::Screen::bounds().width(), kZQPStudyCoinFooterHeight));
    ui::View *content = contentView();
    const double margin = ZQPUIApperance::shareInstance()->leftAndRightMargin();

    _purchaseBtn = new ui::Button(ui::Button::Type::Custom, content);
    _purchaseBtn->setBackgroundImage(
        UIImagezqp::zqp_imageWithColor(
            UIColorZQCKUtil::zqck_colorWithHexString(QStringLiteral("ff6c00"))),
        ui::Control::kNormal);
    _purchaseBtn->setCornerRadius(2);
    // Without clipping, the background image would cover the rounded corners.
    _purchaseBtn->setClipsToBounds(true);
    _purchaseBtn->setTitle(kPayTitle, ui::Control::kNormal);
    _purchaseBtn->setTitleColor(ui::Color::whiteColor(), ui::Control::kNormal);
    _purchaseBtn->titleLabel()->setFont(ui::Font::system(17));
    _purchaseBtn->makeConstraints([content, margin](ui::layout::ConstraintMaker &m) {
        m.top().equalTo(content).offset(30);
        m.leading().equalTo(content).offset(margin);
        m.trailing().equalTo(content).offset(-margin);
        m.height().equalTo(44);
    });

    _callButton = ZQPServiceCallView::makeCallButton(content);
    ui::Button *purchase = _purchaseBtn;
    _callButton->makeConstraints([content, purchase, margin](ui::layout::ConstraintMaker &m) {
        m.leading().equalTo(content).offset(margin);
        m.trailing().equalTo(content).offset(-margin);
        m.bottom().equalTo(content).offset(-20);
        // The call button has no height of its own: pinned at top and bottom, it takes the 25
        // points that are left.
        m.top().equalTo(purchase, ui::layout::Attr::Bottom).offset(20);
    });
}

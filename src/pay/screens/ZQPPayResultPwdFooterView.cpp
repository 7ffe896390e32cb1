/*
 * Builds a table footer with a one-line hint, a help button beside it and two equal buttons below.
 * All the work is in the constructor: the controls are created in the content view, styled, then
 * tied together by constraints that hang from the hint. No tap actions are attached here.
 */
#include "pay/screens/ZQPPayResultPwdFooterView.h"

#include "kit/UIImageZQCKUitls.h"
#include "pay/screens/UIImagezqp.h"
#include "pay/screens/ZQPUIApperance.h"

#include "ui/Button.h"
#include "ui/Label.h"

ZQPPayResultPwdFooterView::ZQPPayResultPwdFooterView(const QString &reuseIdentifier)
    : ui::TableViewHeaderFooterView(reuseIdentifier)
{
    const ZQPUIApperance *look = ZQPUIApperance::shareInstance();
    const double margin = look->leftAndRightMargin();
    const ui::Size swatch(10, 10);
    ui::View *content = contentView();

    _pwdButton = new ui::Button(ui::Button::Type::Custom, content);
    _pwdButton->setTitle(QStringLiteral("设置支付密码"));
    _pwdButton->setTitleColor(look->mainColor(), ui::Control::kNormal);
    _pwdButton->titleLabel()->setFont(look->midFont());
    _pwdButton->setBorderWidth(0.5);
    _pwdButton->setBorderColor(look->mainColor());
    _pwdButton->setCornerRadius(3);
    // Without clipping, the square background image would cover the rounded corners.
    _pwdButton->setClipsToBounds(true);
    _pwdButton->setBackgroundImage(
        UIImageZQCKUitls::zqck_imageWithColor(look->backgroundColor(), swatch));

    // The help image ships only in the module's bundle.
    _pwdHelpButton = new ui::Button(ui::Button::Type::Custom, content);
    _pwdHelpButton->setImage(UIImagezqp::zqp_imageNamed(QStringLiteral("zqp_pay_doubt_orange")));

    _orderDetailButton = new ui::Button(ui::Button::Type::Custom, content);
    _orderDetailButton->setTitle(QStringLiteral("查看订单"));
    _orderDetailButton->setTitleColor(ui::Color::whiteColor(), ui::Control::kNormal);
    _orderDetailButton->titleLabel()->setFont(look->midFont());
    _orderDetailButton->setCornerRadius(3);
    _orderDetailButton->setClipsToBounds(true);
    _orderDetailButton->setBackgroundImage(
        UIImageZQCKUitls::zqck_imageWithColor(look->mainColor(), swatch));

    _hintLabel = new ui::Label(ui::Rect(), content);
    _hintLabel->setText(QStringLiteral("此卡已开通一键支付，您尚未开通平台支付密码"));
    _hintLabel->setFont(look->smallFont());
    _hintLabel->setTextColor(look->lightTextColor());
    _hintLabel->setTextAlignment(ui::TextAlignment::Left);
    _hintLabel->setBackgroundColor(ui::Color::clear());
    // The hint has a fixed height and a width set by the screen, so the text shrinks on narrow
    // screens rather than being cut.
    _hintLabel->setAdjustsFontSizeToFitWidth(true);

    // Local pointers let the constraint lambdas capture the views by value without capturing
    // `this`.
    ui::Label *hint = _hintLabel;
    // Down the footer, 10 of space, 13 of hint, 10 of space and 44 of button put the buttons'
    // lower edge at 77; a table row height for this footer has to leave room for that.
    hint->makeConstraints([content, margin](ui::layout::ConstraintMaker &m) {
        m.top().equalTo(content).offset(10);
        m.height().equalTo(13);
        m.leading().equalTo(content).offset(margin);
        // The extra 20 is the help button's place: a gap of 5 and a width of 15, so its right edge
        // ends exactly at the margin.
        m.trailing().equalTo(content).offset(-(margin + 20));
    });
    _pwdHelpButton->makeConstraints([hint](ui::layout::ConstraintMaker &m) {
        m.width().equalTo(15);
        m.height().equalTo(15);
        m.leading().equalTo(hint, ui::layout::Attr::Trailing).offset(5);
        m.centerY().equalTo(hint);
    });
    ui::Button *pwd = _pwdButton;
    // Only the leading edge is fixed here; the width follows from the order button's constraints
    // below.
    pwd->makeConstraints([content, hint, margin](ui::layout::ConstraintMaker &m) {
        m.top().equalTo(hint, ui::layout::Attr::Bottom).offset(10);
        m.height().equalTo(44);
        m.leading().equalTo(content).offset(margin);
    });
    _orderDetailButton->makeConstraints(
        [content, hint, pwd, margin](ui::layout::ConstraintMaker &m) {
            // Pinned to the right margin, 10 from the password button and equally wide, which
            // settles both widths: with a content width of 375 and a margin of 15, each gets (375
            // - 30 - 10) / 2 = 167.5.
            m.top().equalTo(hint, ui::layout::Attr::Bottom).offset(10);
            m.height().equalTo(44);
            m.trailing().equalTo(content).offset(-margin);
            m.leading().equalTo(pwd, ui::layout::Attr::Trailing).offset(10);
            m.width().equalTo(pwd);
        });
}

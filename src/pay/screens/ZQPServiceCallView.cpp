/*
 * Builds a screen-wide footer filled by one call button, and supplies that button's factory. The
 * factory is static so that ZQPStudyCoinPayFooterView can show the same button, with the number
 * taken from the deployment settings.
 */
#include "pay/screens/ZQPServiceCallView.h"

#include "api/DeployConfig.h"
#include "pay/screens/ZQPUIApperance.h"

#include "ui/Button.h"
#include "ui/Label.h"
#include "ui/Screen.h"
#include "ui/TableView.h"

ZQPServiceCallView::ZQPServiceCallView()
{
    setFrame(ui::Rect(0, 0, ui::Screen::bounds().width(), kZQPServiceCallHeight));
    ui::View *content = contentView();
    _callButton = makeCallButton(content);
    const double margin = ZQPUIApperance::shareInstance()->leftAndRightMargin();
    _callButton->makeConstraints([content, margin](ui::layout::ConstraintMaker &m) {
        // The insets leave the button 45 − 5 − 5 = 35 points of height.
        m.edges().equalTo(content).insets(QMarginsF(margin, 5, margin, 5));
    });
}

QString ZQPServiceCallView::customerServiceNumber()
{
    return DeployConfig::string(QString::fromLatin1(kCustomerServiceNumberKey));
}

// The caller still has to add constraints and an action. The number is read once, when the title
// is built, so a later change of the setting does not reach an existing button.
ui::Button *ZQPServiceCallView::makeCallButton(ui::View *superview)
{
    const ZQPUIApperance *look = ZQPUIApperance::shareInstance();
    ui::TextAttributes prompt;
    prompt.font = look->midFont();
    prompt.color = look->darkTextColor();
    // Copied after the font is set, so that the number differs from the prompt in colour alone.
    ui::TextAttributes number = prompt;
    number.color = look->mainColor();
    ui::AttributedString title(kCallPrompt, prompt);
    title.append(customerServiceNumber(), number);

    auto *button = new ui::Button(ui::Button::Type::Custom, superview);
    button->titleLabel()->setFont(look->midFont());
    button->setAttributedTitle(title, ui::Control::kNormal);
    return button;
}

#include "pay/screens/ZQPTableViewButtonFooterView.h"

#include "kit/UIImageZQCKUitls.h"
#include "pay/screens/ZQPUIApperance.h"

#include "ui/Button.h"
#include "ui/Screen.h"
#include "ui/TableView.h"

ZQPTableViewButtonFooterView::ZQPTableViewButtonFooterView()
    : ZQPTableViewButtonFooterView(ui::Rect(0, 0, ui::Screen::bounds().width(), kZQPFooterHeight))
{ }

ZQPTableViewButtonFooterView::ZQPTableViewButtonFooterView(const ui::Rect &frame)
{
    setFrame(frame);
    commitUI();
}

ZQPTableViewButtonFooterView::ZQPTableViewButtonFooterView(const QString &reuseIdentifier)
    : ui::TableViewHeaderFooterView(reuseIdentifier)
{
    commitUI();
}

void ZQPTableViewButtonFooterView::commitUI()
{
    const ZQPUIApperance *look = ZQPUIApperance::shareInstance();
    ui::View *content = contentView();
    content->setBackgroundColor(ui::Color::clear());
    _button = new ui::Button(ui::Button::Type::Custom, content);
    _button->setTitle(QString(), ui::Control::kNormal);
    _button->setTitleColor(ui::Color::whiteColor(), ui::Control::kNormal);
    // A small solid image stretches to a block of the main colour at any size.
    _button->setBackgroundImage(
        UIImageZQCKUitls::zqck_imageWithColor(look->mainColor(), ui::Size(10, 10)),
        ui::Control::kNormal);
    // Dimmed while disabled, as the platform draws a disabled button's image, so that a button
    // that takes no tap does not look as if it would.
    _button->setBackgroundImage(
        UIImageZQCKUitls::zqck_imageWithColor(look->mainColor().withAlpha(0.4), ui::Size(10, 10)),
        ui::Control::kDisabled);
    const double margin = look->leftAndRightMargin();
    _button->makeConstraints([content, margin](ui::layout::ConstraintMaker &m) {
        m.edges().equalTo(content).insets(
            QMarginsF(margin, kZQPButtonInset, margin, kZQPButtonInset));
    });
}

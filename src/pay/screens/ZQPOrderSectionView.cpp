/*
 * Lays out a group's title with a help button beside it and fills both from the model; the
 * button's action is left to whoever creates the view.
 */
#include "pay/screens/ZQPOrderSectionView.h"

#include "kit/UIViewZQCKBorders.h"
#include "pay/core/ZQPPayMethodModel.h"
#include "pay/screens/UIImagezqp.h"
#include "pay/screens/ZQPUIApperance.h"

#include "ui/Button.h"
#include "ui/Label.h"
#include "ui/layout/LayoutConstraint.h"

ZQPOrderSectionView::ZQPOrderSectionView(const ui::Rect &frame, ui::View *superview)
    : ui::View(ui::Rect(), superview)
{
    setFrame(frame);
    const ZQPUIApperance *look = ZQPUIApperance::shareInstance();
    setBackgroundColor(ui::Color::whiteColor());
    _titleLbl = new ui::Label(ui::Rect(), this);
    _titleLbl->setBackgroundColor(ui::Color::whiteColor());
    _titleLbl->setFont(look->smallFont());
    _titleLbl->setTextColor(look->darkTextColor());
    _helpBtn = new ui::Button(ui::Button::Type::Custom, this);
    _helpBtn->setImage(
        UIImagezqp::zqp_imageNamed(QStringLiteral("zqp_pay_doubt_orange")), ui::Control::kNormal);
    UIViewZQCKBorders::zqck_addBottomBorderWithHeight(this, 0.5, look->lightLineColor());

    // The button hangs on the title's trailing edge and moves with the text: a title 60 wide runs
    // from 10 to 70, which puts the button at 80 to 95.
    ui::Label *title = _titleLbl;
    title->makeConstraints([this](ui::layout::ConstraintMaker &m) {
        m.leading().equalTo(this).offset(10);
        m.centerY().equalTo(this);
        m.height().equalTo(20);
    });
    _helpBtn->makeConstraints([this, title](ui::layout::ConstraintMaker &m) {
        m.leading().equalTo(title, ui::layout::Attr::Trailing).offset(10);
        m.centerY().equalTo(this);
        m.size().equalTo(QSizeF(15, 15));
    });
}

ZQPOrderSectionView::~ZQPOrderSectionView() = default;

void ZQPOrderSectionView::setModel(const std::shared_ptr<ZQPPayMethodModel> &model)
{
    _model = model;
    // A null model is allowed and leaves an empty header: no button and no title. The button
    // depends on the help title alone, not on the help content.
    _helpBtn->setHidden(!model || model->helpTitle.isEmpty());
    _titleLbl->setText(model ? model->title : QString());
}

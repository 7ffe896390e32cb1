/*
 * Builds a notice line above a single row that reads, from left to right, expiry label, card
 * picture, security-code label, card picture. The views are tied by constraints to ones built
 * before them, so the order of creation matters. Nothing here knows the kind of card: the height
 * given to the header decides what is visible.
 */
#include "pay/screens/ZQPAddBankCardHeaderView.h"

#include "pay/screens/UIImagezqp.h"
#include "pay/screens/ZQPUIApperance.h"

#include "ui/ImageView.h"
#include "ui/Label.h"
#include "ui/layout/LayoutConstraint.h"

namespace {

ui::Label *headerLabel(ui::View *superview, const QString &text, const ui::Color &color)
{
    const ZQPUIApperance *look = ZQPUIApperance::shareInstance();
    auto *label = new ui::Label(ui::Rect(), superview);
    label->setFont(look->smallFont());
    label->setTextAlignment(ui::TextAlignment::Left);
    label->setBackgroundColor(ui::Color::clear());
    label->setTextColor(color);
    label->setText(text);
    return label;
}

// Sits 5 points behind `after` on the same middle line, so `after` must already be under the same
// superview.
ui::ImageView *cardPicture(ui::View *superview, const char *name, ui::View *after)
{
    auto *picture
        = new ui::ImageView(UIImagezqp::zqp_imageNamed(QString::fromLatin1(name)), superview);
    picture->makeConstraints([after](ui::layout::ConstraintMaker &m) {
        m.centerY().equalTo(after);
        m.leading().equalTo(after, ui::layout::Attr::Trailing).offset(5);
        m.width().equalTo(40);
        m.height().equalTo(23);
    });
    return picture;
}

}  // namespace

ZQPAddBankCardHeaderView::ZQPAddBankCardHeaderView(const ui::Rect &frame, ui::View *superview)
    : ui::View(frame, superview)
{
    const ZQPUIApperance *look = ZQPUIApperance::shareInstance();
    const double m = look->leftAndRightMargin();
    // Clipping hides the lower row in a low header. The notice ends at 10 + 13 = 23, the expiry
    // label spans 38 to 51, and the pictures, 23 high around its middle of 44.5, begin at 33:
    // kDebitHeight cuts exactly above them, while kCreditHeight leaves 9 points below.
    setClipsToBounds(true);
    _noticeLabel = headerLabel(this, kNoticeText, look->lightTextColor());
    _noticeLabel->makeConstraints([this, m](ui::layout::ConstraintMaker &mk) {
        mk.top().equalTo(this).offset(10);
        mk.leading().equalTo(this).offset(m);
        mk.trailing().equalTo(this).offset(-m);
        mk.height().equalTo(13);
    });
    ui::Label *notice = _noticeLabel;
    ui::Label *period = headerLabel(this, QStringLiteral("有效期"), look->darkTextColor());
    period->makeConstraints([this, notice, m](ui::layout::ConstraintMaker &mk) {
        mk.leading().equalTo(this).offset(m);
        mk.top().equalTo(notice, ui::layout::Attr::Bottom).offset(15);
        mk.width().equalTo(37);
        mk.height().equalTo(13);
    });
    ui::ImageView *front = cardPicture(this, "zqp_pay_card_positive", period);
    ui::Label *code = headerLabel(this, QStringLiteral("校验码"), look->darkTextColor());
    code->makeConstraints([front](ui::layout::ConstraintMaker &mk) {
        mk.centerY().equalTo(front);
        mk.leading().equalTo(front, ui::layout::Attr::Trailing).offset(15);
        mk.width().equalTo(37);
        mk.height().equalTo(13);
    });
    cardPicture(this, "zqp_pay_card_rear", code);
}

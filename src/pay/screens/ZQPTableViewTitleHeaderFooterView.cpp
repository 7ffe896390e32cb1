/*
 * Builds a notice strip whose title is pinned inside fixed insets, and computes the height such a
 * strip needs before one exists. Both use the same label factory and the same margins, so a change
 * to the font, the insets or the margin must reach both or the title no longer fits its strip. The
 * close button is added only on request.
 */
#include "pay/screens/ZQPTableViewTitleHeaderFooterView.h"

#include "kit/UIColorZQCKUtil.h"
#include "pay/screens/UIImagezqp.h"
#include "pay/screens/ZQPUIApperance.h"

#include "ui/Button.h"
#include "ui/Label.h"
#include "ui/Screen.h"

#include "ui/TableView.h"
#include <limits>
#include <memory>

namespace {

ui::Label *zqpNoticeLabel()
{
    const ZQPUIApperance *look = ZQPUIApperance::shareInstance();
    auto *label = new ui::Label();
    label->setFont(look->smallFont());
    label->setTextColor(look->mainColor());
    label->setTextAlignment(ui::TextAlignment::Center);
    label->setBackgroundColor(ui::Color::clear());
    // No line limit: a long title wraps, and the height calculation counts on that.
    label->setNumberOfLines(0);
    return label;
}

}  // namespace

ZQPTableViewTitleHeaderFooterView::ZQPTableViewTitleHeaderFooterView(const QString &reuseIdentifier)
    : ui::TableViewHeaderFooterView(reuseIdentifier)
{
    commitUI();
}

ZQPTableViewTitleHeaderFooterView::ZQPTableViewTitleHeaderFooterView(const ui::Rect &frame)
    : ui::TableViewHeaderFooterView()
{
    setFrame(frame);
    commitUI();
}

void ZQPTableViewTitleHeaderFooterView::commitUI()
{
    ui::View *content = contentView();
    _titleLabel = zqpNoticeLabel();
    content->addSubview(_titleLabel);
    const ui::Color tint = UIColorZQCKUtil::zqck_colorWithHexString(QStringLiteral("fff3e0"));
    content->setBackgroundColor(tint);
    setBackgroundColor(tint);
    const double margin = ZQPUIApperance::shareInstance()->leftAndRightMargin();
    // The screen margin applies left and right, the 5-point title inset above and below.
    _titleLabel->makeConstraints([content, margin](ui::layout::ConstraintMaker &m) {
        m.edges().equalTo(content).insets(
            QMarginsF(margin, kZQPTitleInset, margin, kZQPTitleInset));
    });
}

ui::Button *ZQPTableViewTitleHeaderFooterView::closeButton()
{
    if (!_closeButton) {
        ui::View *content = contentView();
        _closeButton = new ui::Button(ui::Button::Type::Custom, content);
        _closeButton->setBackgroundImage(
            UIImagezqp::zqp_imageNamed(QStringLiteral("zqp_pay_close_or")), ui::Control::kNormal);
        // The title's insets stay as they are, so the computed height is the same with or without
        // the button.
        _closeButton->makeConstraints([content](ui::layout::ConstraintMaker &m) {
            m.size().equalTo(QSizeF(kZQPCloseSize, kZQPCloseSize));
            m.top().equalTo(content);
            m.trailing().equalTo(content);
        });
    }
    return _closeButton;
}

double ZQPTableViewTitleHeaderFooterView::viewHeightWithTitle(const QString &title)
{
    // Measured with a label made like the strip's own, over the width the strip gives it.
    const double margin = ZQPUIApperance::shareInstance()->leftAndRightMargin();
    const double width = ui::Screen::bounds().width() - 2 * margin;
    // This label is never put in a view, so the smart pointer frees it on return.
    std::unique_ptr<ui::Label> label(zqpNoticeLabel());
    label->setText(title);
    label->setPreferredMaxLayoutWidth(width);
    const double text
        = label->sizeThatFits(ui::Size(width, std::numeric_limits<double>::max())).height();
    // A title that measures 30 high gives 30 + 2 * 5 + 1 = 41.
    return text + 2 * kZQPTitleInset + 1;
}

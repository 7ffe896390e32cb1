/*
 * Shows an order's notice, number, course line and price in a table cell, and works out the height
 * that cell needs. The constructor builds the labels and a chain of constraints from top to
 * bottom, keeping those of the course line. setModel fills the texts and adjusts the kept
 * constraints, so the course line can close up or its caption widen. For the table's row height,
 * cellHeightWithModel fills one hidden cell the same way and asks fittingHeight, whose sum has to
 * match the constraint chain.
 */
#include "pay/screens/ZQPOrderOrderInfoCell.h"

#include "kit/UIColorZQCKUtil.h"
#include "pay/core/ZQPOrderInfoModel.h"
#include "pay/screens/ZQPUIApperance.h"
#include "sys/Format.h"

#include "ui/Label.h"
#include "ui/Screen.h"
#include "ui/TableView.h"

#include <QCoreApplication>
#include <QPointer>

#include <algorithm>

namespace {

// The constraints and fittingHeight both use these heights and gaps, so a changed value reaches
// both, while a new row has to be added in both places.
constexpr double kNoticeInsetV = 10;
constexpr double kNoticeInsetH = 5;
constexpr double kLineHeight = 20;
constexpr double kLineGap = 5;
constexpr double kOrderTop = 10;
constexpr double kInfoBottomInset = 15;
constexpr double kTitleWidth = 50;
constexpr double kCaptionGap = 8;

ui::layout::ConstraintPtr madeFor(
    const std::vector<ui::layout::ConstraintPtr> &made, std::size_t index)
{
    // An index past the end gives null, which is why setModel tests each kept constraint before
    // using it.
    return index < made.size() ? made[index] : nullptr;
}

}  // namespace

ZQPOrderOrderInfoCell::ZQPOrderOrderInfoCell(Style style, const QString &reuseIdentifier)
    : ui::TableViewCell(style, reuseIdentifier)
{
    const ZQPUIApperance *look = ZQPUIApperance::shareInstance();
    const double margin = look->leftAndRightMargin();
    const ui::Color noticeColor
        = UIColorZQCKUtil::zqck_colorWithHexString(QStringLiteral("FFCDD2"));
    ui::View *content = contentView();
    content->setBackgroundColor(ui::Color::whiteColor());

    _noticeView = new ui::View(ui::Rect(), content);
    _noticeView->setBackgroundColor(noticeColor);
    _noticeLbl = new ui::Label(ui::Rect(), _noticeView);
    _noticeLbl->setBackgroundColor(noticeColor);
    _noticeLbl->setTextAlignment(ui::TextAlignment::Center);
    _noticeLbl->setFont(look->smallFont());
    _noticeLbl->setNumberOfLines(0);
    _noticeLbl->setTextColor(look->lightTextColor());

    _orderTitleLbl = makeLabel(QStringLiteral("订单号:"));
    _orderIdLbl = makeLabel(QString());
    _courseTitleLbl = makeLabel(kCourseTitle);
    _courseNameLbl = makeLabel(QString());
    _payTitleLbl = makeLabel(QStringLiteral("还需支付:"));
    _payPriceLbl = makeLabel(QString());
    _payPriceLbl->setFont(look->bigFont());
    _payPriceLbl->setTextColor(UIColorZQCKUtil::zqck_colorWithHexString(QStringLiteral("ff9100")));

    ui::View *notice = _noticeView;
    _noticeLbl->makeConstraints([notice](ui::layout::ConstraintMaker &m) {
        m.edges().equalTo(notice).insets(
            QMarginsF(kNoticeInsetH, kNoticeInsetV, kNoticeInsetH, kNoticeInsetV));
    });
    // No height is given here: the notice label is pinned to all four edges with insets, so its
    // text makes the band as tall as it needs.
    _noticeView->makeConstraints([content](ui::layout::ConstraintMaker &m) {
        m.leading().equalTo(content);
        m.top().equalTo(content);
        m.trailing().equalTo(content);
    });
    ui::Label *orderTitle = _orderTitleLbl;
    orderTitle->makeConstraints([content, notice, margin](ui::layout::ConstraintMaker &m) {
        m.leading().equalTo(content).offset(margin);
        m.top().equalTo(notice, ui::layout::Attr::Bottom).offset(kOrderTop);
        m.size().equalTo(QSizeF(kTitleWidth, kLineHeight));
    });
    ui::Label *orderId = _orderIdLbl;
    orderId->makeConstraints([content, orderTitle, margin](ui::layout::ConstraintMaker &m) {
        m.leading().equalTo(orderTitle, ui::layout::Attr::Trailing).offset(margin);
        // An upper limit rather than a fixed edge: the label is as wide as its text but stops at
        // the margin.
        m.trailing().lessThanOrEqualTo(content).offset(-margin);
        m.top().equalTo(orderTitle);
        m.height().equalTo(orderTitle);
    });
    // The caption is the order's own name ("短信充值 100条"): it is as wide as its text rather
    // than the column of the fixed captions, and the course name moves right of it when it
    // must (both set in setModel from the text).
    const auto courseTitle
        = _courseTitleLbl->makeConstraints([orderTitle](ui::layout::ConstraintMaker &m) {
              m.leading().equalTo(orderTitle);
              m.top().equalTo(orderTitle, ui::layout::Attr::Bottom).offset(kLineGap);
              m.height().equalTo(kLineHeight);
              m.width().equalTo(kTitleWidth);
          });
    // The index follows the order of the statements in the block above: leading is 0, top 1,
    // height 2 and width 3. Reordering them would make setModel change the wrong constraint.
    _courseTopConstraint = madeFor(courseTitle, 1);
    _courseHeightConstraint = madeFor(courseTitle, 2);
    _courseWidthConstraint = madeFor(courseTitle, 3);
    const auto courseName = _courseNameLbl->makeConstraints(
        [content, orderId, orderTitle, margin](ui::layout::ConstraintMaker &m) {
            m.leading().equalTo(orderId);
            m.top().equalTo(orderTitle, ui::layout::Attr::Bottom).offset(kLineGap);
            m.height().equalTo(kLineHeight);
            m.trailing().lessThanOrEqualTo(content).offset(-margin);
        });
    // Here too the index is the place in the block: leading 0, top 1, height 2.
    _courseContentLeadingConstraint = madeFor(courseName, 0);
    _courseContentTopConstraint = madeFor(courseName, 1);
    _courseContentHeightConstraint = madeFor(courseName, 2);
    ui::Label *courseTitleLbl = _courseTitleLbl;
    _payTitleLbl->makeConstraints([orderTitle, courseTitleLbl](ui::layout::ConstraintMaker &m) {
        m.leading().equalTo(orderTitle);
        m.top().equalTo(courseTitleLbl, ui::layout::Attr::Bottom).offset(kLineGap);
        m.height().equalTo(orderTitle);
        m.width().equalTo(kTitleWidth + 20);
    });
    ui::Label *payTitle = _payTitleLbl;
    ui::Label *courseNameLbl = _courseNameLbl;
    _payPriceLbl->makeConstraints(
        [content, payTitle, courseNameLbl, margin](ui::layout::ConstraintMaker &m) {
            m.top().equalTo(payTitle);
            // The price starts where the course name starts, so it moves right with it when a long
            // caption pushes the name.
            m.leading().equalTo(courseNameLbl);
            m.height().equalTo(payTitle);
            m.trailing().lessThanOrEqualTo(content).offset(-margin);
            // This closes the chain from the top of the cell to its bottom. The lower priority
            // lets it give way when the cell's height differs from the sum.
            m.bottom().equalTo(content).offset(-kInfoBottomInset).priorityHigh();
        });
}

ZQPOrderOrderInfoCell::~ZQPOrderOrderInfoCell() = default;

ui::Label *ZQPOrderOrderInfoCell::makeLabel(const QString &text)
{
    const ZQPUIApperance *look = ZQPUIApperance::shareInstance();
    auto *label = new ui::Label(ui::Rect(), contentView());
    label->setBackgroundColor(ui::Color::whiteColor());
    label->setTextAlignment(ui::TextAlignment::Left);
    label->setFont(look->smallFont());
    label->setTextColor(look->lightTextColor());
    label->setText(text);
    return label;
}

void ZQPOrderOrderInfoCell::setModel(const std::shared_ptr<ZQPOrderInfoModel> &model)
{
    // Without the second argument the price is shown in yuan, even for an order that allows study
    // coins.
    setModel(model, false);
}

void ZQPOrderOrderInfoCell::setModel(
    const std::shared_ptr<ZQPOrderInfoModel> &model, bool tryStudyCoinPay)
{
    // The model is kept because fittingHeight reads the product name from it.
    _model = model;
    // A missing model is shown as an empty order, so texts left by an earlier order are replaced.
    const ZQPOrderInfoModel empty;
    const ZQPOrderInfoModel &order = model ? *model : empty;
    _noticeLbl->setText(order.notice);
    _orderIdLbl->setText(order.orderId());
    _courseNameLbl->setText(order.productName);
    // Coins are shown when both the order and the caller ask for them; otherwise the price is in
    // yuan.
    _payPriceLbl->setText(order.tryStudyCoinPay && tryStudyCoinPay
            ? sys::format("%@学币", order.coinMoney)
            : sys::format("￥%@", order.productPrice()));
    // Without a product name the course line gets height 0 and gap 0, so the price row moves up by
    // 25.
    const bool course = !order.productName.isEmpty();
    const double line = course ? kLineHeight : 0;
    const double gap = course ? kLineGap : 0;
    _courseTitleLbl->setText(
        course ? (order.orderName.isEmpty() ? kCourseTitle : order.orderName) : QString());
    // The caption's whole text, within the margins; the course name keeps the value column
    // unless the caption reaches into it.
    const double margin = ZQPUIApperance::shareInstance()->leftAndRightMargin();
    const double room = std::max(kTitleWidth, ui::Screen::bounds().width() - 2 * margin);
    // The text must be set before it is measured here. The width is at least 50 and at most the
    // screen less both margins, so a long order name is cut off rather than running out of the
    // cell.
    const double caption = course
        ? std::min(room, std::max(kTitleWidth, _courseTitleLbl->intrinsicContentSize().width()))
        : kTitleWidth;
    // The name normally starts at 50 plus the margin from the caption's left edge. With a margin
    // of 15, a caption of 120 gives a shift of 120 + 8 - 50 - 15 = 63, so the name starts at 128,
    // 8 past the caption. A caption of 50 gives -7, which becomes 0.
    const double shift = std::max(0.0, caption + kCaptionGap - kTitleWidth - margin);
    if (_courseWidthConstraint)
        _courseWidthConstraint->setOffset(caption);
    if (_courseContentLeadingConstraint)
        _courseContentLeadingConstraint->setOffset(shift);
    for (const auto &[constraint, value] : {std::pair{_courseContentHeightConstraint, line},
             std::pair{_courseContentTopConstraint, gap}, std::pair{_courseHeightConstraint, line},
             std::pair{_courseTopConstraint, gap}}) {
        if (constraint)
            constraint->setOffset(value);
    }
    // The new offsets are laid out at once rather than at the next pass.
    layoutIfNeeded();
}

double ZQPOrderOrderInfoCell::fittingHeight(double width) const
{
    const double noticeWidth = std::max(0.0, width - 2 * kNoticeInsetH);
    // An empty notice counts as 0, though the band's insets of 10 above and below remain.
    // Otherwise the text is wrapped at the band's inner width, with a height limit too large to
    // matter.
    const double notice = _noticeLbl->text().isEmpty()
        ? 0
        : _noticeLbl->sizeThatFits(ui::Size(noticeWidth, 1e6)).height();
    const bool course = _model && !_model->productName.isEmpty();
    const double courseLine = course ? kLineGap + kLineHeight : 0;
    // The terms follow the constraints from top to bottom. Apart from the notice text they add up
    // to 115 with a course line and 90 without one.
    return 2 * kNoticeInsetV + notice + kOrderTop + kLineHeight + courseLine + kLineGap
        + kLineHeight + kInfoBottomInset;
}

double ZQPOrderOrderInfoCell::cellHeightWithModel(const std::shared_ptr<ZQPOrderInfoModel> &model)
{
    // One cell is kept for all measurements instead of building one per row. The guarded pointer
    // turns null when that cell is deleted, so a later call would make a new one.
    static QPointer<ZQPOrderOrderInfoCell> measuring;
    if (measuring.isNull()) {
        measuring = new ZQPOrderOrderInfoCell(Style::Default, QStringLiteral("staticCellHeight"));
        // Widgets must go before the application does.
        QObject::connect(QCoreApplication::instance(), &QCoreApplication::aboutToQuit,
            measuring.data(), &QObject::deleteLater);
    }
    const double width = ui::Screen::bounds().width();
    measuring->setFrame(ui::Rect(0, 0, width, measuring->height()));
    // The model goes in before the height is read, as fittingHeight works from the texts and the
    // model of the last setModel. The price's currency doesn't matter, since its row has a fixed
    // height.
    measuring->setModel(model);
    measuring->noticeLbl()->setPreferredMaxLayoutWidth(width - 2 * kNoticeInsetH);
    return measuring->fittingHeight(width);
}

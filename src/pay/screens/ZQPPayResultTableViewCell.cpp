/*
 * Lays out a payment result row and works out how tall it must be for its text. The constructor
 * builds the subviews and their constraints once; setResult then replaces only the contents, so
 * the same cell can be refilled without new constraints. fittingHeight mirrors the vertical
 * constraints as a sum, and its answer is useful only after setResult has supplied the
 * description.
 */
#include "pay/screens/ZQPPayResultTableViewCell.h"

#include "pay/screens/ZQPUIApperance.h"

#include "ui/ImageView.h"
#include "ui/Label.h"

namespace {

constexpr double kIconSide = 45;
constexpr double kIconTop = 30;
constexpr double kIconLeading = 115;
constexpr double kDescribeGap = 30;
constexpr double kDescribeBottom = 15;

}  // namespace

ZQPPayResultTableViewCell::ZQPPayResultTableViewCell(Style style, const QString &reuseIdentifier)
    : ui::TableViewCell(style, reuseIdentifier)
{
    setSelectionStyle(SelectionStyle::None);
    const ZQPUIApperance *look = ZQPUIApperance::shareInstance();
    const double margin = look->leftAndRightMargin();
    ui::View *content = contentView();

    _iconImageView = new ui::ImageView(ui::Image(), content);
    _resultLabel = new ui::Label(ui::Rect(), content);
    // The result's face; every named face renders in the installed CJK family.
    _resultLabel->setFont(ui::Font::named(QStringLiteral(".PingFang-SC-Regular;"), 20));
    _resultLabel->setTextAlignment(ui::TextAlignment::Left);
    _resultLabel->setBackgroundColor(ui::Color::clear());
    _resultLabel->setTextColor(look->darkTextColor());
    _describeLabel = new ui::Label(ui::Rect(), content);
    _describeLabel->setFont(look->midFont());
    _describeLabel->setTextColor(look->darkTextColor());
    _describeLabel->setTextAlignment(ui::TextAlignment::Left);
    _describeLabel->setBackgroundColor(ui::Color::clear());
    _describeLabel->setNumberOfLines(0);

    ui::ImageView *icon = _iconImageView;
    icon->makeConstraints([content](ui::layout::ConstraintMaker &m) {
        m.width().equalTo(kIconSide);
        m.height().equalTo(kIconSide);
        m.top().equalTo(content).offset(kIconTop);
        m.leading().equalTo(content).offset(kIconLeading);
    });
    _resultLabel->makeConstraints([content, icon, margin](ui::layout::ConstraintMaker &m) {
        m.leading().equalTo(icon, ui::layout::Attr::Trailing).offset(20);
        m.trailing().equalTo(content).offset(-margin);
        // The icon spans 30 to 75 points with its centre at 52.5; a 20-point label starting at 43
        // has its centre at 53, level with the icon.
        m.top().equalTo(content).offset(43);
        m.height().equalTo(20);
    });
    _describeLabel->makeConstraints([content, icon, margin](ui::layout::ConstraintMaker &m) {
        m.top().equalTo(icon, ui::layout::Attr::Bottom).offset(kDescribeGap);
        m.leading().equalTo(content).offset(margin);
        m.trailing().equalTo(content).offset(-margin);
        // Pinning the bottom completes the vertical chain that fittingHeight adds up; a further
        // gap or view in that chain must be added there too.
        m.bottom().equalTo(content).offset(-kDescribeBottom);
    });
}

double ZQPPayResultTableViewCell::fittingHeight(double width) const
{
    const double margin = ZQPUIApperance::shareInstance()->leftAndRightMargin();
    // The description is inset by the margin on both sides; the clamp keeps a cell narrower than
    // two margins from asking for a negative width.
    const double textWidth = std::max(0.0, width - 2 * margin);
    // The huge height leaves the text unbounded; a 40-point description gives 30 + 45 + 30 + 40 +
    // 15 = 160.
    const double text = _describeLabel->sizeThatFits(ui::Size(textWidth, 1e6)).height();
    return kIconTop + kIconSide + kDescribeGap + text + kDescribeBottom;
}

void ZQPPayResultTableViewCell::setResult(const ui::Image &icon, const QString &result,
    const ui::Color &resultColor, const QString &description)
{
    _iconImageView->setImage(icon);
    _resultLabel->setText(result);
    _resultLabel->setTextColor(resultColor);
    ui::ParagraphStyle paragraph;
    paragraph.lineSpacing = 5;
    // Break mode and font are read from the label, so the attributed text carries the label's own
    // settings along with the wider spacing.
    paragraph.lineBreak = _describeLabel->lineBreakMode();
    ui::TextAttributes attributes;
    attributes.paragraph = paragraph;
    attributes.font = _describeLabel->font();
    attributes.color = ZQPUIApperance::shareInstance()->darkTextColor();
    _describeLabel->setAttributedText(ui::AttributedString(description, attributes));
}

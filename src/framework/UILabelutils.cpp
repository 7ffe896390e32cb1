/*
 * Measures label text and rewrites it to fit or style the label. Plain text goes through two
 * shared measures, width at a given height and height at a given width, with the other side
 * unbounded; attributed text is measured with its own attributes. The label's width and height are
 * read at the moment of the call, so lay the label out first. A null label measures 0, and the
 * functions that change a label then do nothing.
 */
#include "framework/UILabelutils.h"

#include "ui/Label.h"
#include "ui/Text.h"

#include <cmath>

namespace UILabelutils {

namespace {
const int kMeasure = ui::kUsesLineFragmentOrigin | ui::kUsesFontLeading;

float heightIn(const QString &text, const ui::Font &font, double width, ui::LineBreak mode)
{
    return float(ui::boundingSize(text, font, ui::Size(width, ui::kGreatestFinite), kMeasure, mode)
                     .height());
}

ui::AttributedString attributed(const ui::Label *label)
{
    if (auto text = label->attributedText())
        return *text;
    ui::TextAttributes a;
    // Plain text carries no font of its own, so the label's has to be added or the measure would
    // not match what the label shows.
    a.font = label->font();
    return ui::AttributedString(label->text(), a);
}

// How many line breaks fill the label's lines below or above its text; 0 or less: none.
int paddingLines(const ui::Label *label)
{
    const QString text = label->text();
    // With unlimited width nothing wraps, so this is the height of one line, provided the text has
    // no line breaks itself.
    const float line = measureHeight(text, label->font(), ui::kGreatestFinite);
    if (line <= 0)
        return 0;
    // Three lines of 20 points make a box of 60. Text measuring 20 leaves 40, so 2 breaks are
    // needed; a part of a line is cut off. A label with 0 lines has a box of 0 and gets no
    // padding.
    const double box = double(line) * label->numberOfLines();
    // Single precision on both sides, as the line height is, so whole lines divide exactly.
    const float measured = float(ui::boundingSize(
        text, label->font(), ui::Size(label->width(), box), kMeasure, label->lineBreakMode())
                                     .height());
    const double textHeight = std::min<double>(box, measured);
    return int((box - textHeight) / line);
}
}  // namespace

float measureWidth(const QString &text, const ui::Font &font, double height)
{
    return float(
        ui::boundingSize(text, font, ui::Size(ui::kGreatestFinite, height), kMeasure).width());
}

float measureHeight(const QString &text, const ui::Font &font, double width)
{
    return heightIn(text, font, width, ui::LineBreak::WordWrap);
}

double labelLength(const ui::Label *label)
{
    return label ? std::ceil(measureWidth(label->text(), label->font(), label->height())) : 0;
}

double labelHeight(const ui::Label *label)
{
    // The extra point is added before rounding: 20.2 becomes 21.2 and then 22.
    return label ? std::ceil(measureHeight(label->text(), label->font(), label->width()) + 1.0f)
                 : 0;
}

double labelLength(const ui::Label *label, const QString &text)
{
    return label ? measureWidth(text, label->font(), label->height()) : 0;
}

double labelLength(const ui::Label *label, const QString &text, const ui::Font &font)
{
    return label ? measureWidth(text, font, label->height()) : 0;
}

double labelheight(const ui::Label *label, const QString &text, const ui::Font &font)
{
    return label ? std::ceil(heightIn(text, font, label->width(), label->lineBreakMode()) + 1.0f)
                 : 0;
}

double labelAttributeHeight(const ui::Label *label)
{
    if (!label)
        return 0;
    return float(
        ui::boundingSize(attributed(label), ui::Size(label->width(), ui::kGreatestFinite), kMeasure)
            .height());
}

double labelAttributeLength(const ui::Label *label)
{
    if (!label)
        return 0;
    return float(ui::boundingSize(
        attributed(label), ui::Size(ui::kGreatestFinite, label->height()), kMeasure)
                     .width());
}

void alignTop(ui::Label *label)
{
    if (!label)
        return;
    // The count comes from the text as it stands, and the padding becomes part of that text. Later
    // measuring, or a second call, sees the padded text.
    const int n = paddingLines(label);
    QString text = label->text();
    for (int i = 0; i < n; ++i)
        text += QStringLiteral("\n ");
    if (n > 0)
        label->setText(text);
}

void alignBottom(ui::Label *label)
{
    if (!label)
        return;
    const int n = paddingLines(label);
    QString text = label->text();
    for (int i = 0; i < n; ++i)
        text = QStringLiteral(" \n") + text;
    if (n > 0)
        label->setText(text);
}

void setHtml(ui::Label *label, const QString &html)
{
    if (label)
        label->setAttributedText(ui::AttributedString::fromHtml(html));
}

QString filterHTML(const QString &text)
{
    QString result = text;
    qsizetype pos = 0;
    while (pos < text.size()) {
        // Positions refer to the unchanged input while removal works on the copy, so shortening
        // the copy does not disturb the scan.
        const qsizetype open = text.indexOf(u'<', pos);
        if (open < 0)
            break;
        const qsizetype close = text.indexOf(u'>', open);
        const QString tag = close < 0 ? text.mid(open) : text.mid(open, close - open);
        // Removes all copies of this tag at once. For "<b>x</b>" the first round takes out "<b>",
        // the second "</b>", leaving "x". In "a<b" there is no closing bracket, "<b>" is not found
        // and the text stays.
        result.remove(tag + u'>');
        pos = close < 0 ? text.size() : close;
    }
    return result;
}

void setString(ui::Label *label, const QString &text, qint64 lineSpacing)
{
    if (!label)
        return;
    ui::ParagraphStyle style;
    // The spacing is passed in whole points.
    style.lineSpacing = double(lineSpacing);
    ui::TextAttributes a;
    a.paragraph = style;
    label->setAttributedText(ui::AttributedString(text, a));
}

}  // namespace UILabelutils

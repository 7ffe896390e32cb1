// Text measuring, vertical alignment, HTML and line spacing for labels; sizes in points.
#pragma once

#include "ui/Font.h"

#include <QString>

namespace ui {
class Label;
}

namespace UILabelutils {

// The label's text on one line in its font, rounded up.
double labelLength(const ui::Label *label);
// The label's text at the label's width in its font, plus 1, rounded up.
double labelHeight(const ui::Label *label);
// Not rounded.
double labelLength(const ui::Label *label, const QString &text);
double labelLength(const ui::Label *label, const QString &text, const ui::Font &font);
// At the label's width with its line-break mode, plus 1, rounded up.
double labelheight(const ui::Label *label, const QString &text, const ui::Font &font);
// The attributed text (or the text in the label's font) at the label's width; not rounded.
double labelAttributeHeight(const ui::Label *label);
double labelAttributeLength(const ui::Label *label);
// Pads the text with line breaks after it (top) or before it (bottom) to fill the label's
// lines.
void alignTop(ui::Label *label);
void alignBottom(ui::Label *label);
// Shows the HTML as display text; nothing it names is loaded.
void setHtml(ui::Label *label, const QString &html);
// The text with every "<...>" tag text removed.
QString filterHTML(const QString &text);
void setString(ui::Label *label, const QString &text, qint64 lineSpacing);

// The width and height of text in a font within the unbounded side, as single-precision
// numbers (the measure the label and button helpers share).
float measureWidth(const QString &text, const ui::Font &font, double height);
float measureHeight(const QString &text, const ui::Font &font, double width);

}  // namespace UILabelutils

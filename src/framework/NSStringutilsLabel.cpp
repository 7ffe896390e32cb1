/*
 * Lays the label's text out again with its font and current bounds, then cuts the text at each
 * resulting line's start and length.
 */
#include "framework/NSStringutilsLabel.h"

#include "ui/Label.h"
#include "ui/Text.h"

namespace NSStringutils {

QStringList getSeparatedLinesFromLabel(const ui::Label *label)
{
    // A null label gives an empty list.
    if (!label)
        return {};
    ui::TextLayout::Options options;
    options.font = label->font();
    options.width = label->bounds().width();
    options.height = label->bounds().height();
    const ui::TextLayout layout(ui::AttributedString(label->text()), options);
    QStringList lines;
    for (const ui::TextLine &line : layout.lines())
        lines << label->text().mid(line.start, line.length);
    return lines;
}

}  // namespace NSStringutils

/*
 * Forwards the URL check to NSStringutils and measures text through two overloads that differ only
 * in the line-break argument. Their layout options leave out the truncation of the last visible
 * line that the NSStringutils measures ask for.
 */
#include "api/NSStringuntils.h"

#include "api/NSStringutils.h"

namespace NSStringuntils {

bool isUrl(const QString &text)
{
    return NSStringutils::isUrl(text);
}

}  // namespace NSStringuntils

namespace NSStringuntils {

namespace {
constexpr int kOptions = ui::kUsesLineFragmentOrigin | ui::kUsesFontLeading;
}

ui::Size getSizeWithFont(const QString &text, const ui::Font &font, double width)
{
    return ui::boundingSize(text, font, ui::Size(width, ui::kGreatestFinite), kOptions);
}

ui::Size getSizeWithFont(
    const QString &text, const ui::Font &font, double width, ui::LineBreak lineBreakMode)
{
    return ui::boundingSize(
        text, font, ui::Size(width, ui::kGreatestFinite), kOptions, lineBreakMode);
}

}  // namespace NSStringuntils

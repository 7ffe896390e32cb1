// Text helpers of the grab screens.
#pragma once

#include <QString>

namespace LeadsText {

// The text without its leading and trailing spaces and tabs; line breaks a note holds on purpose
// stay.
inline QString trimmedBlanks(const QString &text)
{
    qsizetype start = 0;
    qsizetype end = text.size();
    const auto blank = [](QChar c) { return c == QLatin1Char(' ') || c == QLatin1Char('\t'); };
    while (start < end && blank(text.at(start)))
        ++start;
    while (end > start && blank(text.at(end - 1)))
        --end;
    return text.mid(start, end - start);
}

}  // namespace LeadsText

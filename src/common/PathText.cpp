/*
 * Isolates the last path component and cuts after its last dot, so "a/b.tar.gz/" gives "gz" and
 * ".profile" gives nothing.
 */
#include "common/PathText.h"

namespace PathText {

QString pathExtension(const QString &path)
{
    QString trimmed = path;
    while (trimmed.size() > 1 && trimmed.endsWith(u'/'))
        trimmed.chop(1);
    const QString component = trimmed.mid(trimmed.lastIndexOf(u'/') + 1);
    const qsizetype dot = component.lastIndexOf(u'.');
    if (dot <= 0)
        return QStringLiteral("");
    return component.mid(dot + 1);
}

}  // namespace PathText

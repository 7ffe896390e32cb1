#include "common/UIImageViewAliyun.h"

#include "common/PathText.h"
#include "sys/Format.h"

namespace UIImageViewAliyun {

QString aliyunImageUrl(const QString &url, const ui::Size &size, double screenScale, bool cut)
{
    QString suffix = sys::format("@%ldw_%ldh_1o", qint64(size.width()), qint64(size.height()));
    const qint64 scale = qint64(screenScale);
    if (scale > 1)
        suffix += sys::format("_%ldx", scale);
    if (cut)
        suffix += QStringLiteral("_1e_1c");
    // The extension of "b.jpg?x=1" is "jpg?x=1", so it already brings the query back.
    const QString extension = PathText::pathExtension(url);
    const QString extensionText = extension.isEmpty() ? QString() : u'.' + extension;
    const qsizetype question = url.indexOf(u'?');
    if (question < 0)
        return url + suffix + extensionText;
    return url.left(question) + suffix
        + (extensionText.isEmpty() ? url.mid(question) : extensionText);
}

}  // namespace UIImageViewAliyun

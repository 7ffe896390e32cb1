#include "server/pay/PaySignature.h"

#include "sys/Crypto.h"

#include <QUrl>

#include <map>

namespace platformserver {

QString payValuesText(const QString &path, const QList<QPair<QString, QString>> &fields)
{
    // std::map over QString orders by UTF-16 code units; a repeated field counts by its last
    // value, as the routes read it.
    std::map<QString, QString> sorted;
    for (const auto &[key, value] : fields)
        sorted[key] = value;
    sorted[QStringLiteral("pay_url")] = path.startsWith(u'/') ? path.mid(1) : path;
    QString text;
    for (const auto &[key, value] : sorted) {
        if (!text.isEmpty())
            text += u',';
        // Letters, digits and "-._~" stay; every other UTF-8 byte is "%XX" in upper case.
        text += key + u'#' + QString::fromLatin1(QUrl::toPercentEncoding(value));
    }
    return text;
}

QString paySignature(const QString &path, const QList<QPair<QString, QString>> &fields,
    const QString &payToken, const QString &appKey)
{
    const QString first = QStringLiteral("token=") + payToken + QStringLiteral(",values=")
        + payValuesText(path, fields);
    return sys::Crypto::md5Hex((sys::Crypto::md5Hex(first.toUtf8()) + u',' + appKey).toUtf8());
}

}  // namespace platformserver

#include "server/im/IMPreviewPage.h"

#include "sys/Compression.h"

#include <QFileInfo>
#include <QStringList>

namespace platformserver {

namespace {

// A PDF's stream may inflate to far more than it holds: the preview reads at most this much.
constexpr qint64 kInflatedLimit = 4 * 1024 * 1024;

// One "(...)" string of a content stream, from the byte after its "(": escapes undone, nested
// brackets kept. `at` ends after the closing bracket.
QByteArray pdfString(const QByteArray &content, qsizetype &at)
{
    QByteArray out;
    int depth = 1;
    while (at < content.size()) {
        const char c = content[at++];
        if (c == '\\' && at < content.size()) {
            const char e = content[at++];
            switch (e) {
            case 'n':
                out += '\n';
                break;
            case 'r':
                out += '\r';
                break;
            case 't':
                out += '\t';
                break;
            case '\r':
            case '\n':
                break;  // a line continued
            default:
                if (e >= '0' && e <= '7') {
                    int value = e - '0';
                    for (int i = 0;
                         i < 2 && at < content.size() && content[at] >= '0' && content[at] <= '7';
                         ++i)
                        value = value * 8 + (content[at++] - '0');
                    out += char(value);
                } else {
                    out += e;
                }
            }
            continue;
        }
        if (c == '(')
            ++depth;
        else if (c == ')' && --depth == 0)
            break;
        out += c;
    }
    return out;
}

// The strings a content stream shows, a line for each text line (a move to the next line or a
// text object's end starts a new one).
QStringList pdfContentLines(const QByteArray &content)
{
    QStringList lines;
    QString line;
    QByteArray pending;
    const auto endLine = [&] {
        if (!line.trimmed().isEmpty())
            lines << line.trimmed();
        line.clear();
    };
    qsizetype at = 0;
    while (at < content.size()) {
        const char c = content[at];
        if (c == '(') {
            ++at;
            pending += pdfString(content, at);
            continue;
        }
        if (c == '%') {  // a comment, to the line's end
            while (at < content.size() && content[at] != '\n' && content[at] != '\r')
                ++at;
            continue;
        }
        if (std::isalpha(static_cast<unsigned char>(c)) || c == '\'' || c == '"' || c == '*') {
            qsizetype end = at;
            while (end < content.size()
                && (std::isalpha(static_cast<unsigned char>(content[end])) || content[end] == '*'
                    || content[end] == '\'' || content[end] == '"'))
                ++end;
            const QByteArray op = content.mid(at, end - at);
            at = end;
            if (op == "Tj" || op == "TJ" || op == "'" || op == "\"") {
                if (op != "Tj" && op != "TJ")
                    endLine();
                line += QString::fromLatin1(pending);
                pending.clear();
            } else if (op == "Td" || op == "TD" || op == "T*" || op == "ET") {
                endLine();
            }
            continue;
        }
        ++at;
    }
    endLine();
    return lines;
}

// Every content stream of a PDF, inflated when it says FlateDecode; others are skipped.
QStringList pdfLines(const QByteArray &pdf)
{
    QStringList lines;
    qsizetype from = 0;
    while (true) {
        const qsizetype keyword = pdf.indexOf("stream", from);
        if (keyword < 0)
            break;
        qsizetype start = keyword + 6;
        if (pdf.mid(start, 2) == "\r\n")
            start += 2;
        else if (start < pdf.size() && (pdf[start] == '\n' || pdf[start] == '\r'))
            start += 1;
        else {  // "endstream", or the word inside another token
            from = keyword + 6;
            continue;
        }
        const qsizetype end = pdf.indexOf("endstream", start);
        if (end < 0)
            break;
        from = end + 9;
        const qsizetype dictionary = pdf.lastIndexOf("<<", keyword);
        const QByteArray head
            = dictionary < 0 ? QByteArray() : pdf.mid(dictionary, keyword - dictionary);
        QByteArray content = pdf.mid(start, end - start);
        // The end of line before "endstream" is no part of the data.
        if (content.endsWith("\r\n"))
            content.chop(2);
        else if (content.endsWith('\n') || content.endsWith('\r'))
            content.chop(1);
        if (head.contains("/FlateDecode")) {
            sys::Compression::Decoder inflate("deflate");
            inflate.setOutputLimit(kInflatedLimit);
            QByteArray out;
            if (!inflate.feed(content, &out))
                continue;
            content = out;
        } else if (head.contains("/Filter")) {
            continue;  // an image or a filter this page does not read
        }
        lines << pdfContentLines(content);
    }
    return lines;
}

QString sizeText(qint64 bytes)
{
    if (bytes < 1024)
        return QStringLiteral("%1 B").arg(bytes);
    if (bytes < 1024 * 1024)
        return QStringLiteral("%1 KB").arg(double(bytes) / 1024, 0, 'f', 1);
    return QStringLiteral("%1 MB").arg(double(bytes) / (1024 * 1024), 0, 'f', 1);
}

}  // namespace

QString previewText(
    const QString &fileName, const QByteArray &contentType, const QByteArray &data, qsizetype limit)
{
    const QString type = QFileInfo(fileName).suffix().toLower();
    QString text;
    if (contentType.startsWith("text/") || type == QLatin1String("txt"))
        text = QString::fromUtf8(data.left(limit * 4));
    else if (contentType == "application/pdf" || type == QLatin1String("pdf"))
        text = pdfLines(data).join(QLatin1Char('\n'));
    if (text.trimmed().isEmpty())
        return QString();
    return text.left(limit);
}

QByteArray previewPage(
    const QString &fileName, const QByteArray &contentType, const QByteArray &data)
{
    const QString text = previewText(fileName, contentType, data);
    const QString content = text.isNull()
        ? QStringLiteral(
            "<p class=\"none\">该文件暂不支持在线预览，可点击下方“用其他应用打开”查看。</p>")
        : QStringLiteral("<pre>%1</pre>").arg(text.toHtmlEscaped());
    // One pass over the pattern: a "%2" in the name stays as it is.
    const QString page = QStringLiteral(
        "<!DOCTYPE html><html><head><meta charset=\"utf-8\">"
        "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">"
        "<title>%1</title><style>"
        "body{margin:0;background:#fff;color:#3c3d3d;font-family:sans-serif}"
        "header{padding:16px 15px 12px;border-bottom:1px solid #dcddde}"
        "h1{margin:0 0 6px;font-size:17px;font-weight:600;overflow-wrap:break-word}"
        ".size{margin:0;font-size:13px;color:#9d9e9e}"
        "pre{margin:0;padding:12px 15px;font-family:inherit;font-size:15px;line-height:1.6;"
        "white-space:pre-wrap;overflow-wrap:break-word}"
        ".none{margin:0;padding:24px 15px;font-size:14px;color:#9d9e9e;text-align:center}"
        "</style></head><body><header><h1>%1</h1><p class=\"size\">大小：%2</p></header>%3"
        "</body></html>")
                             .arg(fileName.toHtmlEscaped(), sizeText(data.size()), content);
    return page.toUtf8();
}

}  // namespace platformserver

/*
 * Turns names into pinyin, hashes text, checks and makes folders and wraps text to a width,
 * holding no state between calls. For pinyin the text is first encoded as GB18030, whose two-byte
 * codes for GB2312 characters are then turned into area and position numbers and looked up in the
 * syllable table. Line counting and splitting run the same wrapping loop and differ in the
 * callback and in how a newline is treated.
 */
#include "chat/core/IMLinshiTool.h"

#include "chat/core/IMLinshiToolPinyinTable.h"
#include "common/ZQCFFileManagerTool.h"
#include "sys/Crypto.h"
#include "sys/Format.h"
#include "ui/Font.h"
#include "ui/Text.h"

#include <QDir>
#include <QFileInfo>

#include <unicode/ucnv.h>

#include <algorithm>
#include <memory>

namespace {

QByteArray imLinshiToolGB18030(const QString &text)
{
    UErrorCode status = U_ZERO_ERROR;
    std::unique_ptr<UConverter, void (*)(UConverter *)> converter(
        ucnv_open("GB18030", &status), ucnv_close);
    if (U_FAILURE(status))
        return QByteArray();
    const auto *source = reinterpret_cast<const UChar *>(text.utf16());
    const int32_t length = int32_t(text.size());
    // Room for the longest encoding of each UTF-16 unit plus a closing zero; the converter returns
    // the length without that zero, which the truncate below relies on.
    QByteArray out(ucnv_getMaxCharSize(converter.get()) * length + 1, '\0');
    status = U_ZERO_ERROR;
    const int32_t written = ucnv_fromUChars(
        converter.get(), out.data(), int32_t(out.size()), source, length, &status);
    if (U_FAILURE(status))
        return QByteArray();
    out.truncate(written);
    return out;
}

// Shared by the line count and the split: greedy wrapping, one UTF-16 unit at a time.
// A character too wide for an empty line stops the wrapping there.
template <typename LineDone>
void imLinshiToolWrap(const QString &text, const ui::Font &font, double maxWidth,
    bool breakOnNewline, LineDone lineDone)
{
    QString line;
    // The index moves on only when a unit is placed or a newline is consumed. A unit that
    // overflows a filled line closes it and is tried again on the empty one, so with units 10 wide
    // and a maximum of 25, "abcde" becomes "ab", "cd" and "e".
    for (qsizetype i = 0; i < text.size();) {
        const QChar c = text.at(i);
        if (breakOnNewline && c == u'\n') {
            lineDone(line);
            line.clear();
            ++i;
            continue;
        }
        const QString candidate = line + c;
        if (ui::singleLineSize(candidate, font).width() <= maxWidth) {
            line = candidate;
            ++i;
        } else if (!line.isEmpty()) {
            lineDone(line);
            line.clear();
        } else {
            return;
        }
    }
    if (!line.isEmpty())
        lineDone(line);
}

}  // namespace

QString IMLinshiTool::pinyinSyllableForCode(int code)
{
    using namespace IMLinshiToolPinyinTable;
    if (code >= 1601 && code <= 5589) {
        const Range *end = kLevel1 + kLevel1Count;
        // upper_bound finds the first range starting after the code, so the range before it is the
        // only one that can hold the code. The check on last rejects a code in a gap between
        // ranges.
        const Range *r = std::upper_bound(
            kLevel1, end, code, [](int c, const Range &range) { return c < range.first; });
        if (r != kLevel1 && code <= (r - 1)->last)
            return QString::fromLatin1((r - 1)->syllable);
        return QString();
    }
    const Entry *end = kLevel2 + kLevel2Count;
    const Entry *e = std::lower_bound(
        kLevel2, end, code, [](const Entry &entry, int c) { return entry.code < c; });
    // lower_bound stops at the first entry not below the code, which may belong to a larger one.
    if (e != end && e->code == code)
        return QString::fromLatin1(e->syllable);
    return QString();
}

QString IMLinshiTool::pinyinFromChineseString(const QString &text)
{
    if (text.isEmpty())
        return QString();
    const QByteArray bytes = imLinshiToolGB18030(text);
    QString result = QStringLiteral("");
    for (qsizetype i = 0; i < bytes.size(); ++i) {
        const auto b = static_cast<unsigned char>(bytes.at(i));
        if (b < 0x80) {
            result.append(QChar(b > 95 ? b - 32 : b));
        } else if (b >= 0xA1 && i + 1 < bytes.size()
            && static_cast<unsigned char>(bytes.at(i + 1)) >= 0xA1) {
            const auto second = static_cast<unsigned char>(bytes.at(i + 1));
            // Each byte less 160 gives the area and the position: 张 is D5 C5, or 213 and 197, so
            // 53 * 100 + 37 = 5337. The second byte is consumed here as well.
            result.append(pinyinSyllableForCode((b - 160) * 100 + (second - 160)));
            ++i;
        }
    }
    return result;
}

QString IMLinshiTool::getStringWithStringByMD5(const QString &text)
{
    QByteArray utf8 = text.toUtf8();
    const qsizetype zero = utf8.indexOf('\0');
    if (zero >= 0)
        utf8.truncate(zero);
    return sys::Crypto::md5Hex(utf8);
}

QString IMLinshiTool::getDocumnetsDirectory()
{
    return ZQCFFileManagerTool::docDir();
}

bool IMLinshiTool::ifExistDircory(const QString &path)
{
    return !path.isEmpty() && QFileInfo(path).isDir();
}

bool IMLinshiTool::ifExistFile(const QString &path)
{
    if (path.isEmpty())
        return false;
    const QFileInfo info(path);
    // exists() follows links, so isSymLink() is what lets a link with a missing target count as a
    // file; a link to a folder is turned down by isDir().
    return (info.exists() || info.isSymLink()) && !info.isDir();
}

bool IMLinshiTool::createDirectory(const QString &path)
{
    return !path.isEmpty() && QDir().mkpath(path);
}

int IMLinshiTool::getMsgLineCount(const QString &text, const ui::Font &font, double maxWidth)
{
    int count = 0;
    imLinshiToolWrap(text, font, maxWidth, false, [&count](const QString &) { ++count; });
    return count;
}

QStringList IMLinshiTool::splitMsg(const QString &text, const ui::Font &font, double maxWidth)
{
    QStringList lines;
    imLinshiToolWrap(
        text, font, maxWidth, true, [&lines](const QString &line) { lines.append(line); });
    return lines;
}

qint64 IMLinshiTool::fileSizeAtPath(const QString &path)
{
    return ZQCFFileManagerTool::fileSizeAtPath(path);
}

QString IMLinshiTool::getSizeStrWithFileSize(qint64 size)
{
    if (size < 1)
        return QString();
    // The app's formatter rounds as printf does (an exact tie to even: 1.125K is "1.12K");
    // Qt's own rounds such a tie up.
    const double bytes = double(size);
    // The bounds are exclusive, so 1024 is already "1.00K" and 1536 gives "1.50K".
    if (size < 1024)
        return sys::format("%.2fB", bytes);
    if (size < 1048576)
        return sys::format("%.2fK", bytes / 1024);
    if (size < 1073741824)
        return sys::format("%.2fM", bytes / 1048576);
    return sys::format("%.2fG", bytes / 1073741824);
}

// Stateless text and file utilities shared by the chat and the group screens: pinyin of names,
// MD5 texts, folders and files, line wrapping of a text in a font, file sizes.
#pragma once

#include <QString>
#include <QStringList>

namespace ui {
class Font;
}

class IMLinshiTool {
public:
    IMLinshiTool() = delete;

    // Upper-case pinyin without separators ("张三" gives "ZHANGSAN"); ASCII is kept (upper-cased),
    // characters outside GB2312 add nothing. Null for a null or empty text.
    static QString pinyinFromChineseString(const QString &text);
    // The syllable of one GB2312 code (area * 100 + position); empty when it has none.
    static QString pinyinSyllableForCode(int code);

    // 32 lower-case hex digits of the MD5 of the text's UTF-8 bytes up to the first zero byte.
    static QString getStringWithStringByMD5(const QString &text);

    static QString getDocumnetsDirectory();
    static bool ifExistDircory(const QString &path);
    static bool ifExistFile(const QString &path);
    // Makes the folder and any missing parents; true when it exists afterwards as a folder.
    static bool createDirectory(const QString &path);

    // Greedy wrapping by character: the lines the text takes at `maxWidth` points. A character
    // too wide for an empty line ends the count there. Line breaks are not treated specially.
    static int getMsgLineCount(const QString &text, const ui::Font &font, double maxWidth);
    // The same wrapping, where "\n" also ends a line (an empty one included) and is dropped.
    static QStringList splitMsg(const QString &text, const ui::Font &font, double maxWidth);

    // Bytes of the item itself (a link's own size); 0 when its status cannot be read.
    static qint64 fileSizeAtPath(const QString &path);
    // "1023.00B", "1.00K", "1.00M", "1.00G"; null below 1 byte.
    static QString getSizeStrWithFileSize(qint64 size);
};

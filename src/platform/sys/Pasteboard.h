// The general pasteboard over the desktop clipboard: text and images.
#pragma once

#include <QImage>
#include <QString>

namespace sys {

class Pasteboard {
public:
    // A null string when the pasteboard holds no text.
    static QString string();
    static void setString(const QString &text);
    static bool hasString();

    // A null image when the pasteboard holds no image.
    static QImage image();
    static void setImage(const QImage &image);
    static bool hasImage();

    static void clear();
};

}  // namespace sys

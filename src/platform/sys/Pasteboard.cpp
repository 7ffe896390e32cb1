/*
 * Reads and writes text and images on the desktop clipboard through Qt. Nothing is kept here: each
 * call looks the clipboard up again, so it sees what other programs have put there since. The
 * readers go through contents(); without a clipboard they answer as for an empty one, and the
 * setters and clear() do nothing.
 */
#include "sys/Pasteboard.h"

#include "sys/Logger.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>

namespace sys {

namespace {

// The clipboard exists only inside a GUI application; without one the pasteboard is empty.
QClipboard *clipboard()
{
    if (!qobject_cast<QGuiApplication *>(QCoreApplication::instance())) {
        logWarning("sys", "Pasteboard: no GUI application, so no clipboard");
        return nullptr;
    }
    return QGuiApplication::clipboard();
}

// The mime data belongs to the clipboard, so callers take what they need at once and do not keep
// the pointer.
const QMimeData *contents()
{
    QClipboard *board = clipboard();
    return board ? board->mimeData(QClipboard::Clipboard) : nullptr;
}

}  // namespace

QString Pasteboard::string()
{
    const QMimeData *data = contents();
    return data && data->hasText() ? data->text() : QString();
}

void Pasteboard::setString(const QString &text)
{
    if (QClipboard *board = clipboard())
        board->setText(text, QClipboard::Clipboard);
}

bool Pasteboard::hasString()
{
    const QMimeData *data = contents();
    return data && data->hasText();
}

QImage Pasteboard::image()
{
    const QMimeData *data = contents();
    if (!data || !data->hasImage())
        return QImage();
    return qvariant_cast<QImage>(data->imageData());
}

void Pasteboard::setImage(const QImage &image)
{
    if (QClipboard *board = clipboard())
        board->setImage(image, QClipboard::Clipboard);
}

bool Pasteboard::hasImage()
{
    const QMimeData *data = contents();
    return data && data->hasImage();
}

void Pasteboard::clear()
{
    if (QClipboard *board = clipboard())
        board->clear(QClipboard::Clipboard);
}

}  // namespace sys

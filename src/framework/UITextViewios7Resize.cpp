/*
 * Sets the text container's geometry by hand when the device reports a 7.x system, rounding to the
 * whole numbers that widget geometry takes.
 */
#include "framework/UITextViewios7Resize.h"

#include "sys/Device.h"
#include "ui/TextView.h"

#include <QVersionNumber>

namespace UITextViewios7Resize {

void resizeForIOS7(ui::TextView *textView, double height)
{
    const QVersionNumber version
        = QVersionNumber::fromString(sys::Device::current().systemVersion());
    // Versions compare segment by segment, so 7.1.2 passes and 8.0 does not; an unreadable version
    // string compares below 7 and returns here.
    if (version < QVersionNumber(7) || version >= QVersionNumber(8))
        return;
    // The editor widget is the text view's text container.
    if (QWidget *container = textView->editorWidget())
        container->setGeometry(0, 0, qRound(textView->frame().width()), qRound(height));
}

}  // namespace UITextViewios7Resize

// The text bubble of tips (the login screen's password hint, the order screens' remarks): a
// dark bubble whose content is a read-only text view that detects links and phone numbers.
#pragma once

#include "framework/PopTipView.h"

#include <QUrl>

namespace ui {
class TextView;
}

class TextPopTipView final : public PopTipView {
    Q_OBJECT
public:
    static constexpr double kTextInset = 15;

    // initWithSize:direction: with w x h and 0 any, 1 pointer up, 2 pointer down.
    TextPopTipView(const ui::Size &size, int direction, ui::View *superview = nullptr);

    ui::TextView *textView() const { return _textView; }

    // What a tap on a detected item does: http and https open in the browser, a phone number
    // after the dialler's confirmation, any other scheme nothing.
    static void openLink(const QUrl &url);

private:
    ui::TextView *_textView = nullptr;
};

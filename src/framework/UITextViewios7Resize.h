// The height fix that text views needed on systems 7.x, where the text container did not follow
// the view's height.
#pragma once

namespace ui {
class TextView;
}

namespace UITextViewios7Resize {

// On systems from 7.0 up to (not including) 8.0 the text container gets the frame (0, 0, the
// view's width, `height`); elsewhere nothing happens.
void resizeForIOS7(ui::TextView *textView, double height);

}  // namespace UITextViewios7Resize

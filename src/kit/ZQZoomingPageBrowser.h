// What a zooming photo page asks of the photo browser that owns it: closing the browser, saving
// the photo on screen, dropping the browser's pending delayed work, and the screen its sheets
// are shown from. The photo browser implements it.
#pragma once

#include <functional>

namespace ui {
class ViewController;
}

class ZQZoomingPageBrowser {
public:
    virtual ~ZQZoomingPageBrowser() = default;
    // The browser's own screen; the long-press sheet is shown over its view.
    virtual ui::ViewController *photoBrowserController() = 0;
    virtual void dismissViewControllerAnimated(bool animated, std::function<void()> completion) = 0;
    // Writes the current photo to the photo album.
    virtual void savePhoto() = 0;
    // Cancels every delayed call the browser still has pending.
    virtual void cancelPreviousPerformRequests() = 0;
};

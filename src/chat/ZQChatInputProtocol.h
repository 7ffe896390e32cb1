// How the chat input bar and its panels talk: a panel to the bar, the bar to the chat screen.
// Both operations are optional: a delegate that does not override one is never troubled by it.
#pragma once

class ZQChatInputProtocol {
public:
    virtual ~ZQChatInputProtocol() = default;
    // The bar's new total height: the toolbar and whatever is shown under it.
    virtual void didChangeFrameToHeight(double height) { (void)height; }
    // A panel asks its owner to close the input (keyboard and panel).
    virtual void chatInputDidEndEdit() { }
};

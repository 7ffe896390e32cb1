// The launch advertisement's picture: an image view that takes touches and keeps the item it
// shows, whose picture it reads from the image disk cache.
#pragma once

#include "sys/Value.h"
#include "ui/ImageView.h"

#include <functional>

class AdViewCell final : public ui::ImageView {
    Q_OBJECT
public:
    // Whether the cached picture could be read.
    using Ready = std::function<void(bool hasPicture)>;

    explicit AdViewCell(ui::View *superview = nullptr);

    sys::DictionaryPtr data() const { return _data; }
    // Keeps the item at once and shows its cached picture once the image loader has read and
    // decoded it off the main thread (a launch's first frame never waits for the picture; no
    // network either), then calls `ready` on the main thread. A later call supersedes one still
    // reading. A null item is ignored.
    void setData(const sys::DictionaryPtr &item, Ready ready = nullptr);

    // While held, pictures are not read: the launch holds them until its first frame is on
    // screen, so that neither the decoding nor the picture's memory comes before it. Releasing
    // reads those asked for meanwhile. Main thread only.
    static void holdReads();
    static void releaseReads();

private:
    void read(quint64 reading, Ready ready);

    sys::DictionaryPtr _data;
    quint64 _reading = 0;
};

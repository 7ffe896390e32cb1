// The launch advertisement's picture: an image view that takes touches and keeps the item it
// shows, whose picture it reads straight from the image disk cache.
#pragma once

#include "sys/Value.h"
#include "ui/ImageView.h"

class AdViewCell final : public ui::ImageView {
    Q_OBJECT
public:
    explicit AdViewCell(ui::View *superview = nullptr);

    sys::DictionaryPtr data() const { return _data; }
    // Keeps the item and shows its cached picture (read on this thread: no network on the
    // launch path). A null item is ignored.
    void setData(const sys::DictionaryPtr &item);

private:
    sys::DictionaryPtr _data;
};

// Internal state of views shared by the view, its painting and the animator.
#pragma once

#include "ui/Animation.h"
#include "ui/View.h"

#include <memory>
#include <optional>
#include <vector>

namespace ui {

// Values an in-flight view animation shows instead of the model values.
struct View::Presentation {
    std::optional<Rect> frame;  // untransformed frame
    std::optional<double> alpha;
    std::optional<Transform> transform;
    std::optional<Color> background;
};

// Layer animations of a view and the values they currently show.
struct View::LayerState {
    struct Entry {
        QString key;
        LayerAnimation animation;
        double start = 0;  // on the animation clock
        bool started = false;
    };
    std::vector<Entry> entries;
    std::optional<double> opacity;
    std::optional<double> scaleX;
    std::optional<double> scaleY;
    std::optional<double> rotation;
    std::optional<double> translateX;
    std::optional<double> translateY;
    std::optional<double> positionX;
    std::optional<double> positionY;
    std::unique_ptr<View> mask;
    bool isEmpty() const
    {
        return !opacity && !scaleX && !scaleY && !rotation && !translateX && !translateY
            && !positionX && !positionY;
    }
};

namespace detail {
// The view whose subtree is being drawn into an image (snapshot or transformed rendering).
extern const View *g_offscreenRoot;
}  // namespace detail

}  // namespace ui

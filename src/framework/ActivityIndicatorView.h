// The small loading picture that URL image views put over a picture while it downloads: two
// pictures shown in turn, twice a second, for as long as it lives.
#pragma once

#include "ui/ImageView.h"

class ActivityIndicatorView : public ui::ImageView {
    Q_OBJECT
public:
    explicit ActivityIndicatorView(
        const ui::Rect &frame = ui::Rect(), ui::View *superview = nullptr);

    // Any style shows the same two pictures.
    static ActivityIndicatorView *activityIndicatorViewWithStyle(int style);
    void setStyle(int style);
};

// The thin progress bar of a group file row: a grey track that clips a blue bar.
#pragma once

#include "ui/View.h"

#include <QPointer>

class IMProgressView final : public ui::View {
    Q_OBJECT
public:
    explicit IMProgressView(const ui::Rect &frame = ui::Rect(), ui::View *superview = nullptr);

    // The inner bar, made on first use.
    [[nodiscard]] ui::View *progressView();
    // v of the track's width (0 to 1).
    void setProgressValue(double v);

private:
    QPointer<ui::View> _progressView;
};

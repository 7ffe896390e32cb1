// An image view for list cells and photo grids that asks the image server for its picture at
// the view's size in device pixels.
#pragma once

#include "ui/ImageView.h"

#include <QByteArray>

#include <functional>

class URLImageView : public ui::ImageView {
    Q_OBJECT
public:
    using Finish = std::function<void(const ui::Image &image)>;

    explicit URLImageView(const ui::Rect &frame = ui::Rect(), ui::View *superview = nullptr);
    ~URLImageView() override;

    // Type 4 or below 1: "@<w>w_<h>h.png"; 5: the URL as it is; any other: the same with
    // "_1e_1c" (cut). No URL shows the placeholder and drops the view's running load.
    void setUrl(const char *url, qint32 type);
    // The URL's text, zero-terminated, held in data(); null when none is set.
    const char *url() const { return _data.isEmpty() ? nullptr : _data.constData(); }
    const QByteArray &data() const { return _data; }

    ui::Image placeholder() const { return _placeholder; }
    // Shown at once when the old placeholder is on screen.
    void setPlaceholder(const ui::Image &placeholder);
    qint32 type() const { return _type; }
    void setType(qint32 type) { _type = type; }
    quint64 handle() const { return _handle; }
    // A progress indicator is only ever shown while handle() is not 0, and every load sets it
    // to 0: none appears while a picture loads.
    bool showProgress() const { return _showProgress; }
    void setShowProgress(bool show) { _showProgress = show; }
    qint32 progressType() const { return _progressType; }
    void setProgressType(qint32 type) { _progressType = type; }
    ui::View *progress() const { return _progress; }
    Finish finish() const { return _finish; }
    void setFinish(Finish finish) { _finish = std::move(finish); }

    // The URL text requested for `url` at `pixels` device pixels.
    static QString requestUrl(const char *url, qint32 type, const ui::Size &pixels);

    void layoutSubviews() override;

private:
    void dropProgress();

    quint64 _handle = 0;
    bool _showProgress = false;
    qint32 _type = 0;
    qint32 _progressType = 0;
    ui::Image _placeholder;
    QByteArray _data;
    Finish _finish;
    QPointer<ui::View> _progress;
};

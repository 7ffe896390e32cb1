// The picture and grey sentence a list shows in place of its content when it has nothing or a
// request failed; tapped, it removes itself and calls back so that the screen can retry.
#pragma once

#include "ui/Geometry.h"
#include "ui/Image.h"
#include "ui/View.h"

#include <functional>

namespace ui {
class ImageView;
class Label;
class ViewController;
}  // namespace ui

class QMErrorView : public ui::View {
    Q_OBJECT
public:
    using Callback = std::function<void(QMErrorView *view)>;

    // Type 0: by the network's state; type 1: the network error; others: the picture alone.
    enum Type : qint64 { kTypeAuto = 0, kTypeNetwork = 1 };
    static inline const QString kNoDataMessage = QStringLiteral("暂无数据，点击重试");
    static inline const QString kNetworkMessage = QStringLiteral("网络异常，点击重试");
    static inline const QString kNoDataImage = QStringLiteral("ic_emotion_faint_n.png");
    static inline const QString kNetworkImage = QStringLiteral("ic_find_wifi_n.png");

    // Without a callback the view ignores taps.
    QMErrorView(const ui::Image &image, const QString &message, Callback callback);

    static QMErrorView *errorViewOfType(qint64 type, Callback callback);
    static QMErrorView *errorViewWithImage(
        const ui::Image &image, const QString &message, Callback callback);
    static QMErrorView *showErrorViewInView(
        ui::View *view, const ui::EdgeInsets &inset, qint64 type, Callback callback);
    static QMErrorView *showErrorViewInView(ui::View *view, const ui::EdgeInsets &inset,
        const ui::Image &image, const QString &message, Callback callback);
    static QMErrorView *showErrorViewInViewController(
        ui::ViewController *controller, qint64 type, Callback callback);
    static QMErrorView *showErrorViewInViewController(ui::ViewController *controller,
        const ui::Image &image, const QString &message, Callback callback);
    static void removeErrorViewFromView(ui::View *view);

    // Removes any error view already there, then fills the view inside the insets. A null view
    // does nothing (the error view stays unplaced).
    void showInView(ui::View *view, const ui::EdgeInsets &inset);
    // Fills the area between the controller's top and bottom bars.
    void showInViewController(ui::ViewController *controller);
    // Removes the view, then calls back with it.
    void didTapWithGestureRecognizer();

    Callback callback() const { return _callback; }
    void setCallback(Callback callback) { _callback = std::move(callback); }
    ui::ImageView *imageView() const { return _imageView; }
    ui::Label *messageLabel() const { return _label; }

private:
    Callback _callback;
    ui::ImageView *_imageView = nullptr;
    ui::Label *_label = nullptr;
};

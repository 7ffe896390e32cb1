/*
 * Puts a picture with a sentence under it over a host view, and takes it down again when it is
 * tapped. The static show methods work in two steps: a factory settles the picture and the text,
 * then the new instance clears error views already in the host and pins itself there with
 * constraints. A tap detaches the view, schedules its deletion and then runs the stored callback.
 * Deletion goes through deleteLater, so a pointer returned by these methods stays usable only
 * until the event loop deletes the removed view.
 */
#include "framework/QMErrorView.h"

#include "framework/UIColorQMConstant.h"

#include "api/NetWorkReachable.h"
#include "ui/Gesture.h"
#include "ui/ImageView.h"
#include "ui/Label.h"
#include "ui/ViewController.h"
#include "ui/layout/LayoutConstraint.h"

using ui::layout::Attr;
using ui::layout::ConstraintMaker;

// The tap recognizer is attached only here, so the callback given at construction decides whether
// the view reacts to taps at all.
QMErrorView::QMErrorView(const ui::Image &image, const QString &message, Callback callback)
    : ui::View(ui::Rect())
{
    setObjectName(QStringLiteral("QMErrorView"));
    setBackgroundColor(UIColorQMConstant::zq_gray_100());
    if (callback) {
        _callback = std::move(callback);
        auto *tap = new ui::TapGesture(this);
        tap->addTarget(this, [this](ui::GestureRecognizer *) { didTapWithGestureRecognizer(); });
        addGestureRecognizer(tap);
    }
    _imageView = new ui::ImageView(image, this);
    // The picture's centre sits 60 points above the middle, which leaves room for the sentence
    // hung below it.
    _imageView->makeConstraints([this](ConstraintMaker &m) {
        m.centerX().equalTo(this);
        m.centerY().equalTo(this).offset(-60);
    });
    _label = new ui::Label(ui::Rect(), this);
    _label->setNumberOfLines(0);
    _label->setFont(ui::Font::system(13));
    _label->setTextColor(UIColorQMConstant::zq_gray_500());
    _label->setTextAlignment(ui::TextAlignment::Center);
    _label->setText(message);
    ui::ImageView *picture = _imageView;
    _label->makeConstraints([this, picture](ConstraintMaker &m) {
        m.centerX().equalTo(this);
        m.width().equalTo(this);
        // Tied to the picture's bottom edge, so the text follows a picture of whatever height.
        m.top().equalTo(picture, Attr::Bottom).offset(20);
        m.height().greaterThanOrEqualTo(13);
    });
}

// Type 0 asks for the network state once, now: unreachable gives the network picture and sentence,
// otherwise the no-data pair. Type 1 gives the network pair without asking. Another value, say 2,
// gives the no-data picture and leaves the message empty.
QMErrorView *QMErrorView::errorViewOfType(qint64 type, Callback callback)
{
    QString image;
    QString message;
    bool network = type == kTypeNetwork;
    if (type == kTypeAuto)
        network = NetWorkReachable::reachableDefault()->currentReachableStatus()
            == NetWorkReachable::kNotReachable;
    if (network) {
        image = kNetworkImage;
        message = kNetworkMessage;
    } else {
        image = kNoDataImage;
        if (type == kTypeAuto)
            message = kNoDataMessage;
    }
    return new QMErrorView(ui::Image::named(image), message, std::move(callback));
}

QMErrorView *QMErrorView::errorViewWithImage(
    const ui::Image &image, const QString &message, Callback callback)
{
    return new QMErrorView(
        image, message.isEmpty() ? QStringLiteral("") : message, std::move(callback));
}

QMErrorView *QMErrorView::showErrorViewInView(
    ui::View *view, const ui::EdgeInsets &inset, qint64 type, Callback callback)
{
    QMErrorView *error = errorViewOfType(type, std::move(callback));
    error->showInView(view, inset);
    return error;
}

QMErrorView *QMErrorView::showErrorViewInView(ui::View *view, const ui::EdgeInsets &inset,
    const ui::Image &image, const QString &message, Callback callback)
{
    QMErrorView *error = errorViewWithImage(image, message, std::move(callback));
    error->showInView(view, inset);
    return error;
}

QMErrorView *QMErrorView::showErrorViewInViewController(
    ui::ViewController *controller, qint64 type, Callback callback)
{
    QMErrorView *error = errorViewOfType(type, std::move(callback));
    error->showInViewController(controller);
    return error;
}

QMErrorView *QMErrorView::showErrorViewInViewController(ui::ViewController *controller,
    const ui::Image &image, const QString &message, Callback callback)
{
    QMErrorView *error = errorViewWithImage(image, message, std::move(callback));
    error->showInViewController(controller);
    return error;
}

// Looks at direct children only; an error view nested deeper stays. A null view is accepted and
// ignored.
void QMErrorView::removeErrorViewFromView(ui::View *view)
{
    if (!view)
        return;
    // Walks its own list, because removeFromSuperview changes the view's children during the loop.
    const QList<ui::View *> children = view->subviews();
    for (ui::View *child : children) {
        if (auto *error = qobject_cast<QMErrorView *>(child)) {
            error->removeConstraints();
            error->removeFromSuperview();
            error->deleteLater();
        }
    }
}

void QMErrorView::showInView(ui::View *view, const ui::EdgeInsets &inset)
{
    // Must come before addSubview: run afterwards, the sweep would find this very view among the
    // children and remove it.
    removeErrorViewFromView(view);
    if (!view)
        return;
    view->addSubview(this);
    // Offsets grow downwards and to the right, so the bottom and right insets are negated: a
    // bottom inset of 20 ends the view 20 points above the host's edge.
    remakeConstraints([view, inset](ConstraintMaker &m) {
        m.top().equalTo(view).offset(inset.top);
        m.left().equalTo(view).offset(inset.left);
        m.bottom().equalTo(view).offset(-inset.bottom);
        m.right().equalTo(view).offset(-inset.right);
    });
}

void QMErrorView::showInViewController(ui::ViewController *controller)
{
    if (!controller)
        return;
    ui::View *root = controller->view();
    removeErrorViewFromView(root);
    root->addSubview(this);
    // The guides are read as plain numbers, so the constraints keep these values if the bars
    // change height later.
    const double top = controller->topLayoutGuide();
    const double bottom = controller->bottomLayoutGuide();
    remakeConstraints([root, top, bottom](ConstraintMaker &m) {
        m.left().equalTo(root);
        m.right().equalTo(root);
        m.top().equalTo(root).offset(top);
        m.bottom().equalTo(root).offset(-bottom);
    });
}

void QMErrorView::didTapWithGestureRecognizer()
{
    removeConstraints();
    removeFromSuperview();
    // Gone from the screen before the callback, which may show a new one; freed later, as the
    // tap that led here is still being delivered.
    deleteLater();
    if (_callback) {
        // Runs a copy, so a callback that calls setCallback on this view does not replace the
        // function while it is running.
        Callback callback = _callback;
        callback(this);
    }
}

/*
 * Shows a short text, optionally under a picture, on top of another view. The static calls first
 * dismiss earlier results among the host's direct subviews, then create a new one and hand over to
 * the matching instance method, which fills the children, attaches the view and places them by its
 * size. The label and picture are created on first use. Dismissal detaches the view at once and
 * leaves deletion to the event loop.
 */
#include "framework/NonResultView.h"

#include "framework/UIColorQMConstant.h"

#include "ui/ImageView.h"
#include "ui/Label.h"

NonResultView::NonResultView(const ui::Rect &frame) : ui::View(frame)
{
    setObjectName(QStringLiteral("NonResultView"));
}

ui::ImageView *NonResultView::imageView()
{
    // The guarded pointer is null before first use and again after the picture has been destroyed,
    // so a new one is made in both cases. It has no parent until it is added as a subview.
    if (!_imageView) {
        _imageView = new ui::ImageView();
        _imageView->setBackgroundColor(ui::Color::clear());
        _imageView->setContentMode(ui::View::ContentMode::AspectFit);
    }
    return _imageView;
}

ui::Label *NonResultView::textLabel()
{
    if (!_textLabel) {
        _textLabel = new ui::Label();
        _textLabel->setBackgroundColor(ui::Color::clear());
        _textLabel->setTextAlignment(ui::TextAlignment::Center);
        _textLabel->setNumberOfLines(0);
        _textLabel->setTextColor(UIColorQMConstant::zq_gray_400());
        _textLabel->setFont(ui::Font::system(14));
    }
    return _textLabel;
}

NonResultView *NonResultView::showWithContent(const QString &text, ui::View *view)
{
    // A null host gives an empty frame; the result is then created and returned without being
    // attached to anything.
    return showWithContent(text, view, view ? view->bounds() : ui::Rect());
}

NonResultView *NonResultView::showWithContent(
    const QString &text, ui::View *view, const ui::Rect &frame)
{
    // Clearing first is what keeps a second call from stacking one result over another.
    dissmissInView(view);
    auto *result = new NonResultView;
    result->showWithContentInView(text, view, frame);
    return result;
}

NonResultView *NonResultView::showWithImage(
    const ui::Image &image, const QString &text, ui::View *view)
{
    return showWithImage(image, text, view, view ? view->bounds() : ui::Rect());
}

NonResultView *NonResultView::showWithImage(
    const ui::Image &image, const QString &text, ui::View *view, const ui::Rect &frame)
{
    dissmissInView(view);
    auto *result = new NonResultView;
    result->showWithImageInView(image, text, view, frame);
    return result;
}

void NonResultView::dissmissInView(ui::View *view)
{
    if (!view)
        return;
    // Held in a list of its own because dissmiss takes the child out of the host during the loop.
    const QList<ui::View *> children = view->subviews();
    for (ui::View *child : children)
        if (auto *result = qobject_cast<NonResultView *>(child))
            result->dissmiss();
}

void NonResultView::showWithContentInView(
    const QString &text, ui::View *view, const ui::Rect &frame)
{
    ui::Label *label = textLabel();
    label->setText(text);
    addSubview(label);
    // The frame must be set before width() and height() are read for the label below.
    setFrame(frame);
    if (view)
        view->addSubview(this);
    const double w = width();
    const double h = height();
    // The 20-point line ends at the middle: a height of 400 puts it from 180 to 200.
    label->setFrame(ui::Rect(0, h / 2 - 20, w, 20));
}

void NonResultView::showWithImageInView(
    const ui::Image &image, const QString &text, ui::View *view, const ui::Rect &frame)
{
    ui::Label *label = textLabel();
    label->setText(text);
    addSubview(label);
    ui::ImageView *picture = imageView();
    picture->setImage(image);
    addSubview(picture);
    setFrame(frame);
    if (view)
        view->addSubview(this);
    const double w = width();
    const double h = height();
    // The picture stands 10 points right of the middle, as the list screens have always shown it.
    picture->setFrame(ui::Rect(w / 2 - 15, h / 2 - 50, 50, 50));
    // The label hangs 10 points below the picture: at height 400 the picture spans 150 to 200 and
    // the text 210 to 230.
    label->setFrame(ui::Rect(0, picture->frame().bottom() + 10, w, 20));
}

void NonResultView::dissmiss()
{
    // Detaching hides the view immediately, while deleteLater lets calls still running on it
    // finish.
    removeFromSuperview();
    deleteLater();
}

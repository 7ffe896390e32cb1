// A light empty-result view laid out by frames over a list: one line of grey text, with or
// without a picture above it. The class shows keep at most one per view.
#pragma once

#include "ui/Image.h"
#include "ui/View.h"

#include <QPointer>

namespace ui {
class ImageView;
class Label;
}  // namespace ui

class NonResultView : public ui::View {
    Q_OBJECT
public:
    explicit NonResultView(const ui::Rect &frame = ui::Rect());

    static NonResultView *showWithContent(const QString &text, ui::View *view);
    static NonResultView *showWithContent(
        const QString &text, ui::View *view, const ui::Rect &frame);
    static NonResultView *showWithImage(
        const ui::Image &image, const QString &text, ui::View *view);
    static NonResultView *showWithImage(
        const ui::Image &image, const QString &text, ui::View *view, const ui::Rect &frame);
    static void dissmissInView(ui::View *view);

    // These add without removing an earlier one.
    void showWithContentInView(const QString &text, ui::View *view, const ui::Rect &frame);
    void showWithImageInView(
        const ui::Image &image, const QString &text, ui::View *view, const ui::Rect &frame);
    void dissmiss();

    ui::ImageView *imageView();
    void setImageView(ui::ImageView *view) { _imageView = view; }
    ui::Label *textLabel();
    void setTextLabel(ui::Label *label) { _textLabel = label; }

private:
    QPointer<ui::ImageView> _imageView;
    QPointer<ui::Label> _textLabel;
};

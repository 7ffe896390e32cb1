// The toast that shows a group notice at the top of a chat: a horn picture and up to two lines,
// hidden again after a delay. One instance lives for the process and moves to the view that
// shows it next.
#pragma once

#include "sys/Dispatch.h"
#include "ui/View.h"

#include <QList>
#include <QPointer>
#include <QStringList>

namespace ui {
class ImageView;
class Label;
}  // namespace ui

class IMToast final : public ui::View {
    Q_OBJECT
public:
    static constexpr double kFontSize = 16;
    static constexpr double kSideMargin = 100;  // the width the view keeps free of text
    static constexpr double kContentPadding = 60;  // horn and margins around the text
    static constexpr double kLineHeight = 25;

    static IMToast *shareInstance();
    // Lays the text out for `view` (at most two lines), shows it there and hides it after
    // `seconds`; answers the toast. A view too narrow for text gets an empty toast.
    static IMToast *showThenHidden(const QString &text, ui::View *view, double seconds);

    void showThenHidden(const QStringList &lines, const ui::Rect &frame, double seconds);
    void hidden();

    ui::ImageView *imageView() const { return _imageView; }
    QList<ui::Label *> contentLArray() const;

private:
    IMToast();

    QPointer<ui::ImageView> _imageView;
    QList<QPointer<ui::Label>> _contentLArray;
    sys::CallHandle _pendingHide;
};

// The toast that shows a group notice at the top of a chat: a horn picture and up to two lines,
// hidden again after a delay. One instance lives for the process and moves to the view that
// shows it next. While it shows, the list it lies over (a scroll view of that view under its
// top) keeps its first rows clear of it: the list's top inset grows by the toast's height and a
// list at its top moves its rows down, both undone when the toast goes.
#pragma once

#include "sys/Dispatch.h"
#include "ui/View.h"

#include <QList>
#include <QPointer>
#include <QStringList>

namespace ui {
class ImageView;
class Label;
class ScrollView;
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
    // The list kept clear of the toast now (none when it is not shown over one).
    ui::ScrollView *clearedList() const { return _clearedList; }
    QList<ui::Label *> contentLArray() const;

private:
    IMToast();
    void clearListUnder(ui::View *view);
    void releaseList();

    QPointer<ui::ImageView> _imageView;
    QList<QPointer<ui::Label>> _contentLArray;
    sys::CallHandle _pendingHide;
    QPointer<ui::ScrollView> _clearedList;
    double _clearance = 0;
};

/*
 * Reads and writes single components of a scroll view's content insets, offset and size. Each
 * setter takes the current value, changes one component and writes the whole value back; the inset
 * setters share changeInset for this, while the offset and size setters do it in place. A null
 * view reads as 0 and ignores a write.
 */
#include "framework/UIScrollViewExtension.h"

#include "ui/ScrollView.h"

namespace UIScrollViewExtension {

namespace {
// `change` edits a local copy, which reaches the view only through setContentInset. With top 10
// and bottom 20, setting the bottom to 5 leaves top 10 and bottom 5.
template <typename F> void changeInset(ui::ScrollView *view, F change)
{
    if (!view)
        return;
    ui::EdgeInsets inset = view->contentInset();
    change(inset);
    view->setContentInset(inset);
}
}  // namespace

double contentInsetTop(const ui::ScrollView *view)
{
    return view ? view->contentInset().top : 0;
}

void setContentInsetTop(ui::ScrollView *view, double value)
{
    changeInset(view, [value](ui::EdgeInsets &in) { in.top = value; });
}

double contentInsetBottom(const ui::ScrollView *view)
{
    return view ? view->contentInset().bottom : 0;
}

void setContentInsetBottom(ui::ScrollView *view, double value)
{
    changeInset(view, [value](ui::EdgeInsets &in) { in.bottom = value; });
}

double contentInsetLeft(const ui::ScrollView *view)
{
    return view ? view->contentInset().left : 0;
}

void setContentInsetLeft(ui::ScrollView *view, double value)
{
    changeInset(view, [value](ui::EdgeInsets &in) { in.left = value; });
}

double contentInsetRight(const ui::ScrollView *view)
{
    return view ? view->contentInset().right : 0;
}

void setContentInsetRight(ui::ScrollView *view, double value)
{
    changeInset(view, [value](ui::EdgeInsets &in) { in.right = value; });
}

double contentOffsetX(const ui::ScrollView *view)
{
    return view ? view->contentOffset().x() : 0;
}

// The other axis is read at the moment of the call: an offset of (0, 50) with the value 20 becomes
// (20, 50). Setting both axes this way moves the content in two steps.
void setContentOffsetX(ui::ScrollView *view, double value)
{
    if (view)
        view->setContentOffset(ui::Point(value, view->contentOffset().y()), false);
}

double contentOffsetY(const ui::ScrollView *view)
{
    return view ? view->contentOffset().y() : 0;
}

void setContentOffsetY(ui::ScrollView *view, double value)
{
    if (view)
        view->setContentOffset(ui::Point(view->contentOffset().x(), value), false);
}

double contentSizeWidth(const ui::ScrollView *view)
{
    return view ? view->contentSize().width() : 0;
}

void setContentSizeWidth(ui::ScrollView *view, double value)
{
    if (view)
        view->setContentSize(ui::Size(value, view->contentSize().height()));
}

double contentSizeHeight(const ui::ScrollView *view)
{
    return view ? view->contentSize().height() : 0;
}

void setContentSizeHeight(ui::ScrollView *view, double value)
{
    if (view)
        view->setContentSize(ui::Size(view->contentSize().width(), value));
}

}  // namespace UIScrollViewExtension

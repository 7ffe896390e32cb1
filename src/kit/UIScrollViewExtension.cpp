/*
 * Forwards each kit accessor to the app's accessor of the matching name, with the arguments
 * unchanged. The calls are unqualified, so the prefix alone tells a wrapper from the function it
 * calls and must stay. Nothing here checks the view or keeps state, so what a null view does is
 * decided by the framework code.
 */
#include "kit/UIScrollViewExtension.h"

#include "framework/UIScrollViewExtension.h"

namespace UIScrollViewExtension {

double zqck_ContentInsetTop(const ui::ScrollView *view)
{
    return contentInsetTop(view);
}

void setZqck_ContentInsetTop(ui::ScrollView *view, double value)
{
    setContentInsetTop(view, value);
}

double zqck_ContentInsetBottom(const ui::ScrollView *view)
{
    return contentInsetBottom(view);
}

void setZqck_ContentInsetBottom(ui::ScrollView *view, double value)
{
    setContentInsetBottom(view, value);
}

double zqck_ContentInsetLeft(const ui::ScrollView *view)
{
    return contentInsetLeft(view);
}

void setZqck_ContentInsetLeft(ui::ScrollView *view, double value)
{
    setContentInsetLeft(view, value);
}

double zqck_ContentInsetRight(const ui::ScrollView *view)
{
    return contentInsetRight(view);
}

void setZqck_ContentInsetRight(ui::ScrollView *view, double value)
{
    setContentInsetRight(view, value);
}

double zqck_ContentOffsetX(const ui::ScrollView *view)
{
    return contentOffsetX(view);
}

// Setting both axes takes this and setZqck_ContentOffsetY, two separate writes, so the view may
// pass through a point with the new x and the old y.
void setZqck_ContentOffsetX(ui::ScrollView *view, double value)
{
    setContentOffsetX(view, value);
}

double zqck_ContentOffsetY(const ui::ScrollView *view)
{
    return contentOffsetY(view);
}

void setZqck_ContentOffsetY(ui::ScrollView *view, double value)
{
    setContentOffsetY(view, value);
}

double zqck_ContentSizeWidth(const ui::ScrollView *view)
{
    return contentSizeWidth(view);
}

void setZqck_ContentSizeWidth(ui::ScrollView *view, double value)
{
    setContentSizeWidth(view, value);
}

double zqck_ContentSizeHeight(const ui::ScrollView *view)
{
    return contentSizeHeight(view);
}

void setZqck_ContentSizeHeight(ui::ScrollView *view, double value)
{
    setContentSizeHeight(view, value);
}

}  // namespace UIScrollViewExtension

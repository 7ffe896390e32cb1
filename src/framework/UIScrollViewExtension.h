// One-value access to a scroll view's content insets, offset (not animated) and size.
#pragma once

namespace ui {
// A forward declaration is enough because only pointers are passed, so including this header does
// not pull in ui/ScrollView.h.
class ScrollView;
}

namespace UIScrollViewExtension {

// The getters return 0 for a null view, which a caller cannot tell from a real 0.
double contentInsetTop(const ui::ScrollView *view);
// The setters keep the other components and do nothing for a null view.
void setContentInsetTop(ui::ScrollView *view, double value);
double contentInsetBottom(const ui::ScrollView *view);
void setContentInsetBottom(ui::ScrollView *view, double value);
double contentInsetLeft(const ui::ScrollView *view);
void setContentInsetLeft(ui::ScrollView *view, double value);
double contentInsetRight(const ui::ScrollView *view);
void setContentInsetRight(ui::ScrollView *view, double value);
double contentOffsetX(const ui::ScrollView *view);
void setContentOffsetX(ui::ScrollView *view, double value);
double contentOffsetY(const ui::ScrollView *view);
void setContentOffsetY(ui::ScrollView *view, double value);
double contentSizeWidth(const ui::ScrollView *view);
void setContentSizeWidth(ui::ScrollView *view, double value);
double contentSizeHeight(const ui::ScrollView *view);
void setContentSizeHeight(ui::ScrollView *view, double value);

}  // namespace UIScrollViewExtension

// The UI kit's one-value access to a scroll view's content insets, offset (not animated) and
// size; the app's UIScrollViewExtension does the work.
#pragma once

namespace ui {
class ScrollView;
}

namespace UIScrollViewExtension {

double zqck_ContentInsetTop(const ui::ScrollView *view);
void setZqck_ContentInsetTop(ui::ScrollView *view, double value);
double zqck_ContentInsetBottom(const ui::ScrollView *view);
void setZqck_ContentInsetBottom(ui::ScrollView *view, double value);
double zqck_ContentInsetLeft(const ui::ScrollView *view);
void setZqck_ContentInsetLeft(ui::ScrollView *view, double value);
double zqck_ContentInsetRight(const ui::ScrollView *view);
void setZqck_ContentInsetRight(ui::ScrollView *view, double value);
double zqck_ContentOffsetX(const ui::ScrollView *view);
void setZqck_ContentOffsetX(ui::ScrollView *view, double value);
double zqck_ContentOffsetY(const ui::ScrollView *view);
void setZqck_ContentOffsetY(ui::ScrollView *view, double value);
double zqck_ContentSizeWidth(const ui::ScrollView *view);
void setZqck_ContentSizeWidth(ui::ScrollView *view, double value);
double zqck_ContentSizeHeight(const ui::ScrollView *view);
void setZqck_ContentSizeHeight(ui::ScrollView *view, double value);

}  // namespace UIScrollViewExtension

// What the short-name and introduction editors share: the rejection reason over the field,
// the save button and the save request's outcome.
#pragma once

#include "api/APIWrapperFrame.h"
#include "sys/Value.h"

#include <functional>

class BaseViewController;
class ZQKeyboardScrollView;
namespace ui {
class Button;
class Label;
class View;
}  // namespace ui

namespace ZQBaseUpdateViews {

inline const QString kReasonFormat = QStringLiteral("审核被拒（原因）:%@");
inline const QString kSavedText = QStringLiteral("修改成功");
inline const QString kDoneTitle = QStringLiteral("保存");
constexpr qint64 kRejectedStatus = 2;
constexpr double kNavigationBarHeight = 64;

// The red reason label at (10, 10) with its wrapped height when "status" is 2, else hidden and
// 0 high at the top.
void layoutReasonLabel(ui::Label *label, const sys::Value &dic, double viewWidth);
// The editor's scroll view: the screen below the navigation bar, clear.
ZQKeyboardScrollView *makeScrollView(ui::View *view);
// The orange "保存" button with rounded corners; its frame is the caller's.
ui::Button *makeDoneButton(ui::View *superview);
// Sends `param` through `request` under a spinner; success toasts "修改成功", runs `saved`
// and goes back when the toast hides; failure toasts the server's reason and stays.
using Request
    = std::function<void(const sys::DictionaryPtr &, APISuccessBlock, APIFailureBlock, QObject *)>;
void save(BaseViewController *screen, const Request &request, const sys::DictionaryPtr &param,
    std::function<void()> saved = {});

}  // namespace ZQBaseUpdateViews

// The form of the phone that takes recommended students' calls and messages: one number field
// and the rules the number must meet, in a scroll view that keeps the field above the keyboard.
// The screen that holds it reads, checks and sends the number.
#pragma once

#include "kit/ZQKeyboardScrollView.h"
#include "ui/Label.h"
#include "ui/TextField.h"

#include <QPointer>

class ZQsetPhoneJieDanContentView : public ZQKeyboardScrollView, public ui::TextFieldDelegate {
    Q_OBJECT
public:
    static inline const QString kNoticeText = QStringLiteral(
        "* 可最多绑定1个电话（必须是手机号，暂不支持国际手机号）必须保证该号码的持有人可以登录机构"
        "APP及PC，并有权限进入机构APP“发现＞推荐生源”模块进行操作。\n"
        "* 须保证电话在周一至周日8:00-22:00畅通（包含节假日在内）\n"
        "* 如此号码无法接通，Orbilo将拨通机构负责人电话");

    explicit ZQsetPhoneJieDanContentView(
        const ui::Rect &frame = ui::Rect(), ui::View *superview = nullptr);

    ui::TextField *phone() const { return _phone; }
    void setPhone(ui::TextField *phone) { _phone = phone; }
    ui::Label *noticeLabel() const { return _noticeLabel; }
    void setNoticeLabel(ui::Label *label) { _noticeLabel = label; }

    // A desktop keyboard is not a number pad: only digits get into the field, as on the pad.
    bool shouldChangeCharactersInRange(
        ui::TextField *field, const ui::TextRange &range, const QString &replacement) override;

private:
    void setupSubView();

    QPointer<ui::TextField> _phone;
    QPointer<ui::Label> _noticeLabel;
};

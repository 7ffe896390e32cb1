// The form for the numbers behind the institution's 400 hotline: five labelled phone fields and
// a notice with the rules. It checks nothing; the screen that places it reads, checks and joins
// the numbers.
#pragma once

#include "kit/ZQKeyboardScrollView.h"

#include <QStringList>

#include <array>

namespace ui {
class Label;
class TextField;
}  // namespace ui

class ZQsetServerPhoneContentView : public ZQKeyboardScrollView {
    Q_OBJECT
public:
    static constexpr int kFieldCount = 5;
    // The fields' captions, from the top.
    static inline const QStringList kCaptions
        = {QStringLiteral("客服电话一"), QStringLiteral("客服电话二"), QStringLiteral("客服电话三"),
            QStringLiteral("客服电话四"), QStringLiteral("客服电话五")};
    static inline const QString kNotice = QStringLiteral(
        "最多可 绑定5个电话（座机或手机），400来电会随机呼叫其中一个电话，没有接听会转接到下一个。"
        "支持的电话格式如下：\n1、座机：必须输入区号，如01012345678\n"
        "2、手机：如13800001002，不支持国际手机号");

    explicit ZQsetServerPhoneContentView(
        const ui::Rect &frame = ui::Rect(), ui::View *superview = nullptr);

    ui::TextField *phone1() const { return _phones[0]; }
    ui::TextField *phone2() const { return _phones[1]; }
    ui::TextField *phone3() const { return _phones[2]; }
    ui::TextField *phone4() const { return _phones[3]; }
    ui::TextField *phone5() const { return _phones[4]; }
    // The fields from the top.
    const std::array<ui::TextField *, kFieldCount> &phones() const { return _phones; }
    ui::Label *noticeLabel() const { return _noticeLabel; }

private:
    void setupSubView();

    std::array<ui::TextField *, kFieldCount> _phones{};
    ui::Label *_noticeLabel = nullptr;
};

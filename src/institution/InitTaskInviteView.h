// The form inside the "邀请老师" alert of the initial tasks: the teacher's name and mobile
// number and the invite button, whose object is the form so that its action reads the values.
#pragma once

#include "framework/ZQObjectButton.h"
#include "ui/TextField.h"
#include "ui/View.h"

#include <QPointer>

class InitTaskInviteView final : public ui::View {
    Q_OBJECT
public:
    static inline const QString kNamePlaceholder = QStringLiteral("请输入老师真实姓名");
    static inline const QString kPhonePlaceholder = QStringLiteral("请输入老师的手机号");
    static inline const QString kInviteTitle = QStringLiteral("邀请老师");
    static inline const QString kCountryCode = QStringLiteral("86");
    static constexpr double kWidth = 248;
    static constexpr double kHeight = 125;

    explicit InitTaskInviteView(const ui::Rect &frame = ui::Rect(), ui::View *superview = nullptr);

    ui::TextField *teacherNameField() const { return _teacherName; }
    ui::TextField *teacherTelphone() const { return _teacherTelphone; }
    ZQObjectButton *inviteButton() const { return _inviteButton; }
    // The typed values the invitation sends; no country can be chosen.
    QString teacherName() const;
    QString teacherPhone() const;
    QString countryCode() const { return kCountryCode; }

    void layoutSubviews() override;

private:
    QPointer<ui::TextField> _teacherName;
    QPointer<ui::TextField> _teacherTelphone;
    QPointer<ZQObjectButton> _inviteButton;
};

// The content of the call-back alert: the virtual number to dial from one of the institution's
// own phones, underlined and dialled (after the dialler's own confirmation) on a tap, with
// "取消" and "完成拨打" for the presenter to wire.
#pragma once

#include "ui/Button.h"
#include "ui/View.h"

#include <QPointer>

class ReplyNumberCustomAlertView : public ui::View {
    Q_OBJECT
public:
    static inline const QString kTitle = QStringLiteral("回呼学生");
    static inline const QString kPrivacyNotice
        = QStringLiteral("平台为了保护学生隐私，暂不提供学生真实号码，请通过拨打我们提供的虚拟号码"
                         "联系学生，多谢！");
    static inline const QString kUseNumberFormat = QStringLiteral("请使用号码为%@的电话，");
    static inline const QString kDialPrefix = QStringLiteral("拨打“虚拟号码”");
    static inline const QString kDialSuffix = QStringLiteral("联系学生。");
    static inline const QString kExpiryNotice
        = QStringLiteral("(为避免该虚拟号码失效，请您尽快联系学生)");
    static inline const QString kCancelTitle = QStringLiteral("取消");
    static inline const QString kDoneTitle = QStringLiteral("完成拨打");
    static constexpr quint32 kNumberColor = 0x0076ff;

    // Builds the whole view, as wide as the screen less 20 and as high as its last part.
    ReplyNumberCustomAlertView(
        const QString &callNumber, const QString &receiverNumber, bool isShowTips);

    QString callNumber() const { return _callNumber; }
    QString receiverNumber() const { return _receiverNumber; }
    bool isShowTips() const { return _isShowTips; }

    ui::Button *cancelBtn() const { return _cancelBtn; }
    ui::Button *doneBtn() const { return _doneBtn; }
    // The underlined virtual number.
    ui::Button *numberBtn() const { return _numberBtn; }

    // Built on first use; the tip part only with the notice.
    ui::View *headView();
    ui::View *tipView();
    ui::View *contentView();
    ui::View *bottomView();

    // The underlined number's action: the dialler asks before it dials.
    void btnPressed();

private:
    ui::View *hairlineAtBottomOf(ui::View *part);

    QString _callNumber;
    QString _receiverNumber;
    bool _isShowTips = false;
    double _width = 0;
    QPointer<ui::View> _headView;
    QPointer<ui::View> _tipView;
    QPointer<ui::View> _contentView;
    QPointer<ui::View> _bottomView;
    QPointer<ui::Button> _cancelBtn;
    QPointer<ui::Button> _doneBtn;
    QPointer<ui::Button> _numberBtn;
};

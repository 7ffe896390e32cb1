// What the quick-reply and automatic-reply settings screens share: the "添加" footer, the
// input panel that rides on the keyboard with the tap-catcher behind it, and the spinner,
// toast and alert conventions of screens that change server data.
#pragma once

#include "framework/BaseViewController.h"
#include "shell/ZQAddReplayinputView.h"
#include "sys/Error.h"
#include "ui/Button.h"
#include "ui/Keyboard.h"
#include "ui/View.h"

#include <QMetaObject>
#include <QPointer>

class ZQReplySettingsViewController : public BaseViewController {
    Q_OBJECT
public:
    static inline const QString kAddTitle = QStringLiteral("添加");
    static inline const QString kAlertTitle = QStringLiteral("提示");
    static inline const QString kConfirmTitle = QStringLiteral("确定");
    static inline const QString kCancelTitle = QStringLiteral("取消");
    static constexpr double kPanelHeight = 200;
    static constexpr double kFooterHeight = 74;

    explicit ZQReplySettingsViewController(QObject *parent = nullptr);
    ~ZQReplySettingsViewController() override;

    ZQAddReplayinputView *textBgView() const { return _textBgView; }
    ui::View *bgView() const { return _bgView; }
    ui::View *tableBottomView() const { return _tableBottomView; }
    ui::Button *addButton() const { return _addButton; }

    virtual void addAction() = 0;
    virtual void finishBtnAction(QObject *sender) = 0;
    void keyboardWillShow(const ui::KeyboardInfo &info);
    void keyboardWillHide(const ui::KeyboardInfo &info);

protected:
    void viewWillAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;

    // The footer with "添加", the tap-catcher and the parked panel with this placeholder.
    void buildReplyControls(const QString &placeholder);
    // Sets the panel's type and, for an edit, its text; then the keyboard comes up.
    void openPanel(quint64 type, const QString *text);
    void showSpinner();
    void hideSpinner();
    void showError(const sys::Error &error);
    void showErrorText(const QString &text);
    // The app's alert with a single "确定" and no action.
    static void showNotice(const QString &message);

private:
    void keyboardNotification(const QString &name, const ui::KeyboardInfo &info);

    QPointer<ui::View> _tableBottomView;
    QPointer<ui::Button> _addButton;
    QPointer<ui::View> _bgView;
    QPointer<ZQAddReplayinputView> _textBgView;
    QMetaObject::Connection _keyboardConnection;
    QPointer<QObject> _keyboardContext;
};

// "机构电话": the institution's customer-service telephone number that students see, read from
// and saved to the server; only digits, "+" and "-", at most 20 of them.
#pragma once

#include "framework/BaseViewController.h"
#include "ui/Button.h"
#include "ui/Label.h"
#include "ui/TextField.h"

#include <QPointer>

// The screen is its own text field delegate, so the rule for what may be typed sits beside the
// code that loads and saves the number.
class EditTelphoneViewController : public BaseViewController, public ui::TextFieldDelegate {
    Q_OBJECT
public:
    static inline const QString kClassName = QStringLiteral("EditTelphoneViewController");
    static inline const QString kTitle = QStringLiteral("机构电话");
    static inline const QString kSaveTitle = QStringLiteral("保存");
    static inline const QString kZoneText = QStringLiteral("电话");
    static inline const QString kIntroduction = QStringLiteral(
        "温馨提示：机构客服电话支持手机和座机，座机请输入区号+座机号码，手机请直接输入手机号");
    static inline const QString kLoadFailedText = QStringLiteral("获取机构电话失败");
    // Shown when the check fails at the moment of saving; an edit refused while typing gives no
    // message.
    static inline const QString kInvalidText = QStringLiteral("请输入正确的手机号码");
    static inline const QString kSavedText = QStringLiteral("保存成功");
    static inline const QString kMobileKey = QStringLiteral("mobile");
    static inline const QString kOptTypeKey = QStringLiteral("mobileOptType");
    // Reading and writing pass the same request key with a different value: 1 goes out alone, 2
    // goes together with the number under kMobileKey.
    static constexpr int kReadOptType = 1;
    static constexpr int kWriteOptType = 2;

    explicit EditTelphoneViewController(QObject *parent = nullptr);

    ui::View *editBackgroundView() const { return _editBackgroundView; }
    ui::Label *worldZoneNumberLabel() const { return _worldZoneNumberLabel; }
    ui::TextField *telphoneTextField() const { return _telphoneTextField; }
    ui::Label *introductionLabel() const { return _introductionLabel; }
    // The bar's "保存" as it stands now.
    ui::Button *saveButton();

    void saveTelphoneNumber(QObject *sender);
    void telphoneTextFieldEditingChanged(ui::TextField *field);
    // Returning false leaves the field's text as it was.
    bool shouldChangeCharactersInRange(
        ui::TextField *field, const ui::TextRange &range, const QString &replacement) override;

    void viewDidLayoutSubviews() override;

protected:
    void viewDidLoad() override;
    void viewDidAppear(bool animated) override;

private:
    void buildViews();
    void loadTelphone();
    // False shows the same title without a save action behind it.
    void showSaveButton(bool enabled);

    // These pointers are null until viewDidLoad() has built the views, and a QPointer turns null
    // again when its view is deleted.
    QPointer<ui::View> _editBackgroundView;
    QPointer<ui::Label> _worldZoneNumberLabel;
    QPointer<ui::TextField> _telphoneTextField;
    QPointer<ui::Label> _introductionLabel;
};

// A small alert with one text field and confirm, cancel and clear buttons, shown over a dimmed
// key window. It takes only letters, digits, "." and "_" and common Chinese characters, and at
// most `length` bytes of GB18030 (a Chinese character counts two). The last accepted text is one
// value shared by all such alerts; every edit is compared with it.
#pragma once

#include "ui/TextField.h"
#include "ui/View.h"

#include <QPointer>

#include <functional>

namespace ui {
class Button;
}

class ZQAlertTextView : public ui::View, private ui::TextFieldDelegate {
    Q_OBJECT
public:
    // Answers whether the alert may close; `confirmed` is yes for confirm, no for cancel.
    using Callback
        = std::function<bool(ZQAlertTextView *alert, const QString &text, bool confirmed)>;

    static constexpr double kWidth = 280;
    static constexpr double kHeight = 140;
    static inline const QString kLimitTip = QStringLiteral("最多输入%@个字");

    // One alert made on first use, kept for the life of the process.
    static ZQAlertTextView *shareInstance();
    // Loads and styles the alert.
    ZQAlertTextView();
    ~ZQAlertTextView() override;

    qint32 length() const { return _length; }
    void setLength(qint32 length) { _length = length; }
    ui::TextField *textField() const { return _textField; }
    ui::Button *cancelBtn() const { return _cancelBtn; }
    ui::Button *confirmBtn() const { return _confirmBtn; }
    ui::Button *deleteBtn() const { return _deleteBtn; }
    Callback callback() const { return _callback; }
    void setCallback(Callback callback) { _callback = std::move(callback); }
    QString placeHolder() const { return _placeHolder; }
    void setPlaceHolder(const QString &placeHolder) { _placeHolder = placeHolder; }
    // Made on first use: the key window's bounds in black at 0.6.
    ui::View *backView();

    void showWithPlaceHolder(const QString &placeHolder, const QString &content,
        qint32 maxTextLength, Callback callback);
    void showWithAnimation();
    void hiddenWithAnimation();

    void cancelAction(QObject *sender = nullptr);
    void confirmAction(QObject *sender = nullptr);
    void deleteAction(QObject *sender = nullptr);
    void textFieldDidChange(ui::TextField *field);

    // The number of bytes of the text in GB18030.
    static qint64 getGBStringLen(const QString &text);
    // Every UTF-16 unit an ASCII letter or digit, ".", "_" or in U+4E00...U+9FA6; yes for "".
    static bool isChineseCharacterOrLettersOrNumbersOrUnderscore(const QString &text);
    // The text every edit is compared with, shared by all alerts.
    static QString lastAcceptedText();

private:
    void textFieldDidBeginEditing(ui::TextField *field) override;

    qint32 _length = 0;
    ui::TextField *_textField = nullptr;
    ui::Button *_cancelBtn = nullptr;
    ui::Button *_confirmBtn = nullptr;
    ui::Button *_deleteBtn = nullptr;
    Callback _callback;
    QString _placeHolder;
    QPointer<ui::View> _backView;
};

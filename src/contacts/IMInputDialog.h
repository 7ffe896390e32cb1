// The group screens' one-line text box (the name of a file to upload): a field with a default
// text, under a title when the asker gives one, over 取消 and 确定, a little above the middle of
// the screen. The text goes back as typed,
// an empty one included; the caller decides. Made by the asking screen (its parent: answers
// are dropped once it is gone), shown once; it deletes itself after it has closed and
// answered, so hold it in a QPointer.
#pragma once

#include "contacts/IMBoxPresenter.h"

#include "ui/Button.h"
#include "ui/Label.h"
#include "ui/TextField.h"
#include "ui/View.h"
#include "ui/ViewController.h"

#include <QPointer>

#include <functional>

class IMInputDialog : public ui::ViewController {
    Q_OBJECT
public:
    static constexpr double kBoxHeight = 100;
    // The box sits this far above the centred position.
    static constexpr double kLift = 100;
    static constexpr double kButtonRowHeight = 50;

    explicit IMInputDialog(QObject *parent = nullptr);
    ~IMInputDialog() override;

    void showWithDefaultContent(const QString &content,
        std::function<void(const QString &)> userComplete, std::function<void()> userCancel);
    // The same box with a title row above the field (the box grows by it): once the default
    // text fills the field its placeholder no longer says what is asked.
    void showWithTitle(const QString &title, const QString &content,
        std::function<void(const QString &)> userComplete, std::function<void()> userCancel);
    void comfireBtnAction();
    void cancelBtnAction();

    [[nodiscard]] ui::View *contentView() const { return _contentView; }
    // None without a title.
    [[nodiscard]] ui::Label *titleLabel() const { return _titleLabel; }
    [[nodiscard]] ui::TextField *textField() const { return _textField; }
    [[nodiscard]] ui::Button *cancelBtn() const { return _cancelBtn; }
    [[nodiscard]] ui::Button *comfireBtn() const { return _comfireBtn; }

    bool shouldAutorotate() const override { return false; }
    int supportedInterfaceOrientations() const override { return kOrientationMaskPortrait; }

private:
    IMBoxPresenter _presenter{this};
    QPointer<ui::View> _contentView;
    QPointer<ui::Label> _titleLabel;
    QPointer<ui::TextField> _textField;
    QPointer<ui::Button> _cancelBtn;
    QPointer<ui::Button> _comfireBtn;
    std::function<void(const QString &)> _userComplete;
    std::function<void()> _userCancel;
};

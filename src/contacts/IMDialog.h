// The group screens' confirmation box: up to three centred lines of text over 取消 and 确定.
// Made by the asking screen (its parent: answers are dropped once it is gone), shown once;
// it deletes itself after it has closed and answered, so hold it in a QPointer.
#pragma once

#include "contacts/IMBoxPresenter.h"

#include "ui/Button.h"
#include "ui/Label.h"
#include "ui/View.h"
#include "ui/ViewController.h"

#include <QPointer>
#include <QStringList>

#include <functional>

class IMDialog : public ui::ViewController {
    Q_OBJECT
public:
    static constexpr int kMaxLines = 3;
    static constexpr double kFontSize = 15;
    static constexpr double kButtonRowHeight = 44;

    explicit IMDialog(QObject *parent = nullptr);
    ~IMDialog() override;

    void showWithContent(
        const QString &content, std::function<void()> comfire, std::function<void()> cancel);
    void comfireBtnAction();
    void cancelBtnAction();

    [[nodiscard]] ui::View *contentView() const { return _contentView; }
    [[nodiscard]] ui::Button *cancelBtn() const { return _cancelBtn; }
    [[nodiscard]] ui::Button *comfireBtn() const { return _comfireBtn; }
    // The lines the box shows, in order.
    [[nodiscard]] QList<ui::Label *> lineLabels() const;

    bool shouldAutorotate() const override { return false; }
    int supportedInterfaceOrientations() const override { return kOrientationMaskPortrait; }

private:
    IMBoxPresenter _presenter{this};
    QPointer<ui::View> _contentView;
    QPointer<ui::Button> _cancelBtn;
    QPointer<ui::Button> _comfireBtn;
    QList<QPointer<ui::Label>> _lines;
    std::function<void()> _comfire;
    std::function<void()> _cancel;
};

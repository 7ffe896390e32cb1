// The common frame of the two record pickers that a money list lays over itself below its
// filter bar: a list above a bar of "取消" and "确定", shown and hidden by the host with a fade.
#pragma once

#include "ui/Button.h"
#include "ui/TableView.h"
#include "ui/ViewController.h"

#include <QPointer>

#include <functional>

class RecordPickerViewController : public ui::ViewController,
                                   public ui::TableViewDataSource,
                                   public ui::TableViewDelegate {
    Q_OBJECT
public:
    static inline const QString kCancelTitle = QStringLiteral("取消");
    static inline const QString kOkTitle = QStringLiteral("确定");
    static constexpr double kBarHeight = 45;
    static constexpr double kFadeSeconds = 0.7;

    explicit RecordPickerViewController(QObject *parent = nullptr);

    // Whether the picker's view is hidden.
    bool hidden();
    // Showing first marks the confirmed choice and reloads the list.
    virtual void setHidden(bool hidden);
    // Runs `animations` in a 0.7 s animation, then `finish` (when given) with hidden(). The
    // first argument is not used.
    void show(bool unused, const std::function<void()> &animations,
        const std::function<void(bool)> &finish);

    ui::TableView *tableView() const { return _tableView; }
    ui::View *bottomView() const { return _bottomView; }
    ui::Button *cancelButton() const { return _cancelButton; }
    ui::Button *okButton() const { return _okButton; }
    void setClickCancelBtnAction(std::function<void()> action)
    {
        _clickCancelBtnAction = std::move(action);
    }

    // Both lists put a clear line of 1 point above each section.
    double heightForHeaderInSection(ui::TableView *, int) override { return 1; }
    ui::View *viewForHeaderInSection(ui::TableView *table, int section) override;

protected:
    void viewDidLoad() override;
    void viewDidLayoutSubviews() override;
    // The bar's buttons.
    virtual void cancelTapped() = 0;
    virtual void okTapped() = 0;
    // Marks the confirmed choice before the picker shows.
    virtual void markConfirmedChoice() = 0;
    // Calls the cancel block when set.
    void callCancelAction();

private:
    QPointer<ui::TableView> _tableView;
    QPointer<ui::View> _bottomView;
    QPointer<ui::Button> _cancelButton;
    QPointer<ui::Button> _okButton;
    std::function<void()> _clickCancelBtnAction;
};

// The group screens' action sheet: a white panel on the bottom edge with a title, one line per
// choice (the current one orange with a check mark) and 取消. A tap on any choice answers at
// once. Made by the asking screen (its parent: answers are dropped once it is gone), shown once;
// it deletes itself after it has closed and answered, so hold it in a QPointer.
#pragma once

#include "contacts/IMActionSheetItem.h"
#include "contacts/IMBoxPresenter.h"

#include "ui/Button.h"
#include "ui/Label.h"
#include "ui/ScrollView.h"
#include "ui/View.h"
#include "ui/ViewController.h"

#include <QList>
#include <QPointer>
#include <QStringList>

#include <functional>

class IMActionSheet : public ui::ViewController, public IMActionSheetItemDelegate {
    Q_OBJECT
public:
    static constexpr double kItemStep = 50;
    static constexpr double kItemTop = 10;
    static constexpr double kItemHeight = 20;
    // Title above and the bar and 取消 below the list.
    static constexpr double kChrome = 110;
    static constexpr double kListTop = 50;
    static constexpr double kCancelHeight = 50;
    static constexpr double kBarHeight = 10;

    explicit IMActionSheet(QObject *parent = nullptr);
    ~IMActionSheet() override;

    // `curIndex` outside the list (−1) marks no choice.
    void showWithTitle(const QString &title, const QStringList &choices, qint64 curIndex,
        std::function<void(qint64)> userSelectBlock, std::function<void()> userCancelBlock);
    // Reports the item's position, the current choice's too.
    void actionSheetHitItem(IMActionSheetItem *item) override;
    void cancelBtnAction();

    [[nodiscard]] ui::View *contentView() const { return _contentView; }
    [[nodiscard]] ui::Label *titleLabel() const { return _titleLabel; }
    [[nodiscard]] ui::ScrollView *scrollView() const { return _scrollView; }
    [[nodiscard]] ui::Button *cancelBtn() const { return _cancelBtn; }
    [[nodiscard]] QList<IMActionSheetItem *> selectItemArray() const;

    bool shouldAutorotate() const override { return false; }
    int supportedInterfaceOrientations() const override { return kOrientationMaskPortrait; }

private:
    IMBoxPresenter _presenter{this};
    QPointer<ui::View> _contentView;
    QPointer<ui::Label> _titleLabel;
    QPointer<ui::ScrollView> _scrollView;
    QPointer<ui::Button> _cancelBtn;
    QList<QPointer<IMActionSheetItem>> _selectItemArray;
    std::function<void(qint64)> _userSelectBlock;
    std::function<void()> _userCancelBlock;
};

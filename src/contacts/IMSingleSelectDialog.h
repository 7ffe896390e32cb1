// The group screens' single-choice box: a title, a list of round-marker choices (scrolling
// when long) with the first chosen, and 取消 and 确定. Made by the asking screen (its parent:
// answers are dropped once it is gone), shown once; it deletes itself after it has closed and
// answered, so hold it in a QPointer.
#pragma once

#include "contacts/IMBoxPresenter.h"
#include "contacts/IMSelectItem.h"

#include "ui/Button.h"
#include "ui/Label.h"
#include "ui/ScrollView.h"
#include "ui/View.h"
#include "ui/ViewController.h"

#include <QList>
#include <QPointer>
#include <QStringList>

#include <functional>

class IMSingleSelectDialog : public ui::ViewController, public IMSelectItemDelegate {
    Q_OBJECT
public:
    static constexpr double kItemStep = 35;
    static constexpr double kItemHeight = 20;
    // Title above and the button row below the list.
    static constexpr double kChrome = 88;
    static constexpr double kListTop = IMBoxPresenter::kTitleRowHeight;
    static constexpr double kButtonRowHeight = 44;

    explicit IMSingleSelectDialog(QObject *parent = nullptr);
    ~IMSingleSelectDialog() override;

    void showWithTitle(const QString &title, const QStringList &choices,
        std::function<void(qint64)> userSelectBlock, std::function<void()> userCancelBlock);
    // Makes `item` the chosen one; the chosen one again changes nothing.
    void userHitItem(IMSelectItem *item) override;
    // Reports the chosen item's position (0 when nothing is chosen).
    void comfireBtnAction();
    void cancelBtnAction();

    [[nodiscard]] ui::View *contentView() const { return _contentView; }
    [[nodiscard]] ui::Label *titleLabel() const { return _titleLabel; }
    [[nodiscard]] ui::ScrollView *scrollView() const { return _scrollView; }
    [[nodiscard]] ui::Button *cancelBtn() const { return _cancelBtn; }
    [[nodiscard]] ui::Button *comfireBtn() const { return _comfireBtn; }
    [[nodiscard]] QList<IMSelectItem *> selectItemArray() const;
    [[nodiscard]] IMSelectItem *curSelectItem() const { return _curSelectItem; }

    bool shouldAutorotate() const override { return false; }
    int supportedInterfaceOrientations() const override { return kOrientationMaskPortrait; }

private:
    IMBoxPresenter _presenter{this};
    QPointer<ui::View> _contentView;
    QPointer<ui::Label> _titleLabel;
    QPointer<ui::ScrollView> _scrollView;
    QPointer<ui::Button> _cancelBtn;
    QPointer<ui::Button> _comfireBtn;
    QList<QPointer<IMSelectItem>> _selectItemArray;
    QPointer<IMSelectItem> _curSelectItem;
    std::function<void(qint64)> _userSelectBlock;
    std::function<void()> _userCancelBlock;
};

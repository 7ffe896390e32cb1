// The wallet's head row: the balance on orange with the fund-details button, the notice of an
// outstanding fine, and the withdraw button across the bottom.
#pragma once

#include "ui/Button.h"
#include "ui/Font.h"
#include "ui/Label.h"
#include "ui/View.h"

#include <QPointer>
#include <QString>

#include <functional>
#include <memory>

class Owe;
class WalletManageViewModel;

// What both notices of an outstanding fine show: the amount in red, the platform's explanation
// under it and "查看详情", which calls the detail block. Each notice has its own space above the
// amount and under the button; the explanation takes the rest of its height.
class WalletFineNoticeView : public ui::View {
    Q_OBJECT
public:
    static inline const QString kDetailTitle = QStringLiteral("查看详情");
    // The explanation's font, by which the notices measure their heights.
    static ui::Font messageFont();

    ui::Label *fineLabel() const { return _fineLabel; }
    ui::Label *msgLabel() const { return _msgLabel; }
    ui::Button *detailButton() const { return _detailButton; }

protected:
    WalletFineNoticeView(double top, double bottom, ui::View *superview);
    // The notice's height without the explanation.
    double frameHeight() const;
    void showFine(const std::shared_ptr<Owe> &owe);
    void setDetailAction(std::function<void()> block) { _detailBlock = std::move(block); }
    void layoutSubviews() override;

private:
    double _top;
    double _bottom;
    QPointer<ui::Label> _fineLabel;
    QPointer<ui::Label> _msgLabel;
    QPointer<ui::Button> _detailButton;
    std::function<void()> _detailBlock;
};

// The wallet's fine notice, inside its head row.
class WalletManageMessageView final : public WalletFineNoticeView {
    Q_OBJECT
public:
    explicit WalletManageMessageView(ui::View *superview = nullptr);

    // 0 without a fine; else the explanation's height (at least 16) plus 64.
    static double heightWithData(const std::shared_ptr<Owe> &owe);

    void setData(const std::shared_ptr<Owe> &owe) { showFine(owe); }
    void setOweDetailBtnActionBlock(std::function<void()> block)
    {
        setDetailAction(std::move(block));
    }
};

class WalletManageHeadView final : public ui::View {
    Q_OBJECT
public:
    static inline const QString kBalanceFormat = QStringLiteral("￥%@");
    static inline const QString kDetailTitle = QStringLiteral("查看资金明细");
    static inline const QString kCashTitle = QStringLiteral("提现");
    static inline const QString kBalanceFont = QStringLiteral("STHeitiSC-Light");
    static constexpr double kOrangeHeight = 138;
    static constexpr double kWithdrawButtonHeight = 56;
    static constexpr double kBaseHeight = 194;

    explicit WalletManageHeadView(ui::View *superview = nullptr);

    // The fine notice's height plus 194.
    static double heightWithData(const WalletManageViewModel *model);

    // Only a model that holds an overview is taken.
    void setData(const WalletManageViewModel *model);

    void setCashBtnActionBlock(std::function<void()> block) { _cashBlock = std::move(block); }
    void setCashDetailBtnActionBlock(std::function<void()> block)
    {
        _cashDetailBlock = std::move(block);
    }
    void setOweDetailBtnActionBlock(std::function<void()> block);

    ui::Label *balanceLabel() const { return _balanceLabel; }
    ui::Button *cashDetailButton() const { return _cashDetailButton; }
    ui::Button *cashButton() const { return _cashButton; }
    WalletManageMessageView *messageView() const { return _messageView; }

protected:
    void layoutSubviews() override;

private:
    QPointer<ui::View> _orangeView;
    QPointer<ui::Label> _balanceLabel;
    QPointer<ui::Button> _cashDetailButton;
    QPointer<WalletManageMessageView> _messageView;
    QPointer<ui::Button> _cashButton;
    std::function<void()> _cashBlock;
    std::function<void()> _cashDetailBlock;
    double _messageHeight = 0;
};

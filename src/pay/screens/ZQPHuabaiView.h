// The content of "花呗分期": the order panel (order number, course, instalment amount), the plan
// panel (heading, the plan grid its screen adds, the total to repay) and the two buttons
// "分期支付" and "其他支付方式", one of which shows at a time.
#pragma once

#include "ui/ScrollView.h"

#include <QPointer>

#include <functional>

class ZQPHuabaiModel;
namespace ui {
class Button;
class Label;
}  // namespace ui

class ZQPHuabaiView final : public ui::ScrollView {
    Q_OBJECT
public:
    static inline const QString kFqPayTitle = QStringLiteral("分期支付");
    static inline const QString kOtherPayTitle = QStringLiteral("其他支付方式");
    static constexpr double kFqViewHeight = 280;
    static constexpr double kGridTop = 64;

    // Made with all its parts, in the texts shown before an answer.
    static ZQPHuabaiView *huabaiView();
    ~ZQPHuabaiView() override;

    ui::View *contenView() const { return _contenView; }
    ui::View *topView() const { return _topView; }
    ui::View *fqView() const { return _fqView; }
    ui::View *lineView() const { return _lineView; }
    ui::Label *orderLabel() const { return _orderLabel; }
    ui::Label *nameLabel() const { return _nameLabel; }
    ui::Label *moneyLabel() const { return _moneyLabel; }
    ui::Label *fqWayLabel() const { return _fqWayLabel; }
    ui::Label *totalMoneyLabel() const { return _totalMoneyLabel; }
    ui::Button *fqButton() const { return _fqButton; }
    ui::Button *otherPayButton() const { return _otherPayButton; }
    // The explanation of an order without instalments; none until one is shown.
    ui::Label *noFQLabel() const { return _noFQLabel; }

    std::function<void()> fqPayBlock;
    std::function<void()> otherPayBlock;

    // The order, course, amount and total texts from the offer's chosen plan.
    void resetValueWithHuabaiModel(const ZQPHuabaiModel &model);
    void setAmountText(const QString &amount);
    void setTotalText(const QString &needAllMoney, const QString &allRate);
    // The plan panel's height (280, 188 for one row, 68 without instalments).
    void setFqViewHeight(double height);
    [[nodiscard]] double fqViewHeight() const { return _fqViewHeight; }
    // The explanation under the order panel, for an order without instalments.
    void showNoFQMessage(const QString &message);

    void fqPayAction();
    void otherPayAction();

    void layoutSubviews() override;

private:
    ZQPHuabaiView();

    QPointer<ui::View> _contenView;
    QPointer<ui::View> _topView;
    QPointer<ui::View> _fqView;
    QPointer<ui::View> _lineView;
    QPointer<ui::Label> _orderLabel;
    QPointer<ui::Label> _nameLabel;
    QPointer<ui::Label> _moneyLabel;
    QPointer<ui::Label> _fqWayLabel;
    QPointer<ui::Label> _totalMoneyLabel;
    QPointer<ui::Button> _fqButton;
    QPointer<ui::Button> _otherPayButton;
    QPointer<ui::Label> _noFQLabel;
    double _fqViewHeight = kFqViewHeight;
};

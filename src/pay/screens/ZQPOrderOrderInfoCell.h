// The checkout's order row: an optional notice band, the order number, the course line (only
// when the order names a product) and the price still to pay.
#pragma once

#include "ui/TableViewCell.h"
#include "ui/layout/LayoutConstraint.h"

#include <memory>

class ZQPOrderInfoModel;
namespace ui {
class Label;
}

class ZQPOrderOrderInfoCell final : public ui::TableViewCell {
    Q_OBJECT
public:
    static inline const QString kReuseId = QStringLiteral("order");
    static inline const QString kCourseTitle = QStringLiteral("购买课程:");

    explicit ZQPOrderOrderInfoCell(
        Style style = Style::Default, const QString &reuseIdentifier = kReuseId);
    ~ZQPOrderOrderInfoCell() override;

    const std::shared_ptr<ZQPOrderInfoModel> &model() const { return _model; }
    void setModel(const std::shared_ptr<ZQPOrderInfoModel> &model);
    // The price in study coins only when the order and the flag both allow them.
    void setModel(const std::shared_ptr<ZQPOrderInfoModel> &model, bool tryStudyCoinPay);
    // The row's height for that order at the screen's width, from one measuring cell kept for
    // the life of the process.
    static double cellHeightWithModel(const std::shared_ptr<ZQPOrderInfoModel> &model);

    ui::View *noticeView() const { return _noticeView; }
    ui::Label *noticeLbl() const { return _noticeLbl; }
    ui::Label *orderTitleLbl() const { return _orderTitleLbl; }
    ui::Label *orderIdLbl() const { return _orderIdLbl; }
    ui::Label *courseTitleLbl() const { return _courseTitleLbl; }
    ui::Label *courseNameLbl() const { return _courseNameLbl; }
    ui::Label *payTitleLbl() const { return _payTitleLbl; }
    ui::Label *payPriceLbl() const { return _payPriceLbl; }

private:
    ui::Label *makeLabel(const QString &text);
    // The height the content needs at `width`.
    double fittingHeight(double width) const;

    std::shared_ptr<ZQPOrderInfoModel> _model;
    ui::View *_noticeView = nullptr;
    ui::Label *_noticeLbl = nullptr;
    ui::Label *_orderTitleLbl = nullptr;
    ui::Label *_orderIdLbl = nullptr;
    ui::Label *_courseTitleLbl = nullptr;
    ui::Label *_courseNameLbl = nullptr;
    ui::Label *_payTitleLbl = nullptr;
    ui::Label *_payPriceLbl = nullptr;
    ui::layout::ConstraintPtr _courseTopConstraint;
    ui::layout::ConstraintPtr _courseHeightConstraint;
    ui::layout::ConstraintPtr _courseContentTopConstraint;
    ui::layout::ConstraintPtr _courseContentHeightConstraint;
    // The caption's width and the course name's shift right of the value column, set for each
    // order from the caption's text.
    ui::layout::ConstraintPtr _courseWidthConstraint;
    ui::layout::ConstraintPtr _courseContentLeadingConstraint;
};

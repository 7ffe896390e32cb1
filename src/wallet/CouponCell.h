// One coupon batch of the coupon list: its face value, how many were taken, its condition and
// validity on the coupon background, grey once the batch is no longer usable.
#pragma once

#include "framework/ZQListDataCellProtocol.h"

#include "ui/ImageView.h"
#include "ui/IndexPath.h"
#include "ui/Label.h"
#include "ui/TableView.h"

#include <QPointer>

class CouponCell final : public ui::TableViewCell, public ZQListDataCellProtocol {
    Q_OBJECT
public:
    static inline const QString kNibName = QStringLiteral("CouponCell");
    static inline const QString kNormalImage = QStringLiteral("bg_coupon_normal");
    static inline const QString kExpiredImage = QStringLiteral("bg_coupon_expired");
    static inline const QString kDefaultDate = QStringLiteral("2000-01-01");
    static constexpr double kHeight = 85;
    static constexpr qint64 kNoCondition = -1;

    explicit CouponCell(const QString &reuseIdentifier = kNibName);

    static double cellHeightWithInfo(const sys::Value &info, const ui::IndexPath &ip);
    void setCellInfo(const sys::Value &info) override;
    void updateUI();

    // Whether a coupon of that status can still be used (0 and 1).
    [[nodiscard]] static bool isUsableStatus(qint64 status);

    sys::Value dicCouponInfo() const { return _dicCouponInfo; }
    qint64 type() const { return _type; }
    ui::ImageView *bgImageView() const { return _bgImageView; }
    ui::Label *moneyLbl() const { return _moneyLbl; }
    ui::Label *obtainedLbl() const { return _obtainedLbl; }
    ui::Label *conditionLbl() const { return _conditionLbl; }
    ui::Label *validDateLbl() const { return _validDateLbl; }

protected:
    void layoutSubviews() override;

private:
    sys::Value _dicCouponInfo;
    qint64 _type = 1;
    QPointer<ui::ImageView> _bgImageView;
    QPointer<ui::Label> _moneyLbl;
    QPointer<ui::Label> _obtainedLbl;
    QPointer<ui::Label> _conditionLbl;
    QPointer<ui::Label> _validDateLbl;
};

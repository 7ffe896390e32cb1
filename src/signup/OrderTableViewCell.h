// A service-order row: the order kind and time on a grey strip, the teacher's round picture with
// the teacher, the student and the course, and on the right the status, the amount and the pay
// type.
#pragma once

#include "framework/URLImageView.h"
#include "framework/ZQListDataCellProtocol.h"
#include "framework/ZQUILabel.h"

#include "sys/Value.h"
#include "ui/Color.h"
#include "ui/Label.h"
#include "ui/TableView.h"
#include "ui/TableViewCell.h"

#include <QPointer>

namespace ui {
class ImageView;
}

class OrderTableViewCell : public ui::TableViewCell, public ZQListDataCellProtocol {
    Q_OBJECT
public:
    static inline const QString kNibName = QStringLiteral("OrderTableViewCell");
    static inline const QString kAvatarPlaceholder = QStringLiteral("icon_head2");
    static inline const QString kTimeFormat = QStringLiteral("yyyy-MM-dd HH:mm");
    static inline const QString kStudentFormat = QStringLiteral("学生:%@");
    static inline const QString kHoursFormat = QStringLiteral("%@,%@小时");
    static inline const QString kMoneyFormat = QStringLiteral("￥%@");
    static constexpr double kHeight = 130;
    // The status a row without one has: no code of the service orders.
    static constexpr qint64 kNoStatus = -10;
    // The kind a row without one has.
    static constexpr qint64 kNoCourseType = -1;

    explicit OrderTableViewCell(const QString &reuseIdentifier = kNibName);
    ~OrderTableViewCell() override;

    static double cellHeightWithInfo(const sys::Value &info, const ui::IndexPath &ip);
    // The service-order status codes (these differ from the order-info orders' codes).
    static QString getOrderPayStatus(qint64 status);
    static ui::Color getTextColorForStatus(qint64 status);
    static QString getCourseType(qint64 courseType);

    // The texts a row shows, from the order as the server sends it.
    static QString timeLineText(const sys::Value &order);
    static QString courseLineText(const sys::Value &order);
    static QString moneyText(const sys::Value &order);

    void setCellInfo(const sys::Value &info) override;
    sys::Value dicOrderInfo() const { return _dicOrderInfo; }
    void updateUI();
    void setShowStyle();

    ZQUILabel *timeLbl() const { return _timeLbl; }
    URLImageView *avatarImgView() const { return _avatarImgView; }
    ui::Label *teacherNameLbl() const { return _teacherNameLbl; }
    ui::Label *studentLbl() const { return _studentLbl; }
    ui::Label *courseLbl() const { return _courseLbl; }
    ui::ImageView *teacherSexImgView() const { return _teacherSexImgView; }
    ui::Label *payStatusLbl() const { return _payStatusLbl; }
    ui::Label *moneyLbl() const { return _moneyLbl; }
    ui::Label *payTypeLbl() const { return _payTypeLbl; }

    void layoutSubviews() override;

private:
    sys::Value _dicOrderInfo;
    QPointer<ZQUILabel> _timeLbl;
    QPointer<URLImageView> _avatarImgView;
    QPointer<ui::Label> _teacherNameLbl;
    QPointer<ui::Label> _studentLbl;
    QPointer<ui::Label> _courseLbl;
    QPointer<ui::ImageView> _teacherSexImgView;
    QPointer<ui::Label> _payStatusLbl;
    QPointer<ui::Label> _moneyLbl;
    QPointer<ui::Label> _payTypeLbl;
};

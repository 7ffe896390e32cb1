// One account movement of the money centre: its name and amount (green for income, orange for
// any other movement) over its time and detail line.
#pragma once

#include "framework/ZQListDataCellProtocol.h"

#include "ui/IndexPath.h"
#include "ui/Label.h"
#include "ui/TableView.h"

#include <QPointer>

class MoneyListInfoView final : public ui::TableViewCell, public ZQListDataCellProtocol {
    Q_OBJECT
public:
    static inline const QString kNibName = QStringLiteral("MoneyListInfoView");
    static constexpr double kHeight = 63;

    // Both arguments are ignored: the row is the one its layout describes.
    explicit MoneyListInfoView(const QString &reuseIdentifier = kNibName);

    static double cellHeightWithInfo(const sys::Value &, const ui::IndexPath &) { return kHeight; }
    void setCellInfo(const sys::Value &info) override;
    // The display text of a time in milliseconds since 1970, to the whole second below.
    static QString changeTimeFormatter(qint64 milliseconds);
    // The text of an operation type; empty for a type without one.
    static QString getOpTypeStrBy(qint64 opType);

    ui::Label *titleLabel() const { return _titleLabel; }
    ui::Label *moneyLabel() const { return _moneyLabel; }
    ui::Label *timeLabel() const { return _timeLabel; }
    ui::Label *detailLabel() const { return _detailLabel; }

    void layoutSubviews() override;

private:
    QPointer<ui::Label> _titleLabel;
    QPointer<ui::Label> _moneyLabel;
    QPointer<ui::Label> _timeLabel;
    QPointer<ui::Label> _detailLabel;
};

// One point change of the points list: what earned or spent the points, when, and the change.
#pragma once

#include "framework/ZQListDataCellProtocol.h"

#include "ui/IndexPath.h"
#include "ui/Label.h"
#include "ui/TableView.h"

#include <QPointer>

class IntegralCell final : public ui::TableViewCell, public ZQListDataCellProtocol {
    Q_OBJECT
public:
    static inline const QString kNibName = QStringLiteral("IntegralCell");
    static constexpr double kHeight = 55;

    explicit IntegralCell(const QString &reuseIdentifier = kNibName);

    static double cellHeightWithInfo(const sys::Value &, const ui::IndexPath &) { return kHeight; }
    void setCellInfo(const sys::Value &info) override;
    // The display text of "opTime" (milliseconds), to the whole second below.
    static QString timeText(qint64 milliseconds);

    ui::Label *titleLabel() const { return _titleLabel; }
    ui::Label *timeLabel() const { return _timeLabel; }
    ui::Label *integralLabel() const { return _integralLabel; }
    // The line under the row, inset 15 from both sides; rows of a list with items show it.
    void setBottomLineShown(bool shown);
    bool bottomLineShown() const;

    void layoutSubviews() override;

private:
    QPointer<ui::Label> _titleLabel;
    QPointer<ui::Label> _timeLabel;
    QPointer<ui::Label> _integralLabel;
    QPointer<ui::View> _bottomLine;
};

// One wallet record in the records list: title and amount with its settlement status on the
// first line, the server's time and the description on the second.
#pragma once

#include "wallet/WalletRecord.h"

#include "ui/Label.h"
#include "ui/TableView.h"

#include <QPointer>

class WalletQueryTableViewCell final : public ui::TableViewCell {
    Q_OBJECT
public:
    static inline const QString kIdentifier = QStringLiteral("WalletQueryTableViewCell");
    static constexpr double kHeight = 70;

    explicit WalletQueryTableViewCell(const QString &reuseIdentifier = kIdentifier);

    // 70 whatever the record.
    static double cellHeightWithData(const WalletRecordPtr &) { return kHeight; }
    // Nothing for none; otherwise keeps the record and fills the labels.
    void setData(const WalletRecordPtr &data);
    WalletRecordPtr data() const { return _data; }
    void loadViewData();

    // The amount's sign and colour: a balance record's amount carries the sign of `op_desc`
    // unless it has its own, coloured by `op_desc`; any other record's shows as received.
    struct Amount {
        QString text;
        ui::Color color;
    };
    static Amount amountOf(const WalletRecord &record);

    ui::Label *titleLabel() const { return _titleLabel; }
    ui::Label *moneyLabel() const { return _moneyLabel; }
    ui::Label *moneyStatusLabel() const { return _moneyStatusLabel; }
    ui::Label *timeLabel() const { return _timeLabel; }
    ui::Label *detailLabel() const { return _detailLabel; }

    void prepareForReuse() override;
    void layoutSubviews() override;

private:
    WalletRecordPtr _data;
    QPointer<ui::Label> _titleLabel;
    QPointer<ui::Label> _moneyLabel;
    QPointer<ui::Label> _moneyStatusLabel;
    QPointer<ui::Label> _timeLabel;
    QPointer<ui::Label> _detailLabel;
};

// A study-coin package that can be bought by in-app purchase, and the payment system notice.
#pragma once

#include "pay/core/ZQPDataModel.h"
#include "sys/Decimal.h"

#include <QString>

#include <optional>

class ZQPStudyCoinProductModel final : public sys::ModelOf<ZQPStudyCoinProductModel, ZQPDataModel> {
public:
    static const sys::FieldTable &fields();

    QString appleProductId;
    QString payMoney;  // yuan, as the server wrote it
    QString coinMoney;  // study coins received, as the server wrote it
    bool hover = false;

    // The two amounts, exact; nullopt when the text is no amount.
    [[nodiscard]] std::optional<sys::Decimal> payMoneyAmount() const;
    [[nodiscard]] std::optional<sys::Decimal> coinMoneyAmount() const;
};

class ZQPSystemNoticeModel final : public sys::ModelOf<ZQPSystemNoticeModel, ZQPDataModel> {
public:
    static const sys::FieldTable &fields();

    const QString &content() const { return _content; }
    const QString &createTime() const { return _createTime; }
    const QString &title() const { return _title; }
    const QString &url() const { return _url; }

private:
    QString _content;
    QString _createTime;
    QString _title;
    QString _url;
};

// The payment API's calls about banks: the bank and card kind of a card number, and the banks
// that can be bound, credit and debit.
#pragma once

#include "pay/core/ZQPError.h"

#include <QObject>
#include <QString>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

class ZQPBankInfoModel;

class ZQPBankWrapper {
public:
    static inline const QString kBankNumEmptyReason = QStringLiteral("银行卡号不能为空！");

    using BankBlock = std::function<void(
        const std::shared_ptr<ZQPBankInfoModel> &, const std::optional<ZQPError> &)>;
    using BankList = std::vector<std::shared_ptr<ZQPBankInfoModel>>;
    using BankListBlock = std::function<void(
        const BankList &credit, const BankList &debit, const std::optional<ZQPError> &)>;

    // "pay/suggestBank": (bank, none), or (none, none) when the server knows no bank for the
    // number. An empty number is logged and answered at once with a parameter error.
    static void getBankSuggestWithBankNum(
        const QString &bankNum, BankBlock result, QObject *context = nullptr);
    // "pay/supportBankList": the "credit" banks, each of kind "C", and the "deposit" banks,
    // each "D", whatever kind the server gave them; a missing list is empty.
    static void getBankListWithResul(BankListBlock result, QObject *context = nullptr);
};

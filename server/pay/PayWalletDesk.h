// The payment API's wallet paths on the local payment host, over the institution's wallet
// ("pay_wallets"), its saved cards ("pay_cards"), its money movements ("wallet_transactions":
// trade records and balance records, each with the teacher it belongs to) and its teachers:
// "wallet/orgAccountInfo" (balance, income figures, cards (the withdrawal card only for the
// owner and the wallet right), an outstanding fine, withdrawals left), "wallet/tradeRecord" and
// "wallet/balanceRecord" (pages of 10, newest first, by date range and teacher, with the income sum
// of the whole query) and "wallet/orgTeachers" (the teachers with movements). Amounts are exact
// decimals kept as text. Every path is the owner's and the wallet right's, as the wallet's screens
// are.
#pragma once

#include "server/core/Store.h"
#include "server/core/Wallet.h"
#include "server/core/WithdrawalRoutes.h"

#include <QString>

namespace platformserver {

class PayHost;

// An account without the wallet right asks for a wallet path (kNoWalletRightText).
inline constexpr qint64 kPayCodeNoWalletRight = 2003000403;
// A record page of the two lists.
inline constexpr qint64 kWalletRecordPageSize = 10;
// Withdrawals allowed per period, unless the wallet says otherwise ("draw_limit", "draw_left").
inline constexpr qint64 kWalletDrawLimit = kWithdrawalsPerPeriod;

// Serves the wallet paths on the host (before it starts).
void installPayWalletDesk(PayHost &host, Store &store);

}  // namespace platformserver

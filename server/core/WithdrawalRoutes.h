// The institution's withdrawal to its one bound bank card: the card and the limits, codes by
// text message or voice call, the withdrawal itself (exact amounts moved in the wallet the
// payment host shows), the banks and regions of the binding form, binding and unbinding.
#pragma once

#include <QString>

namespace platformserver {

class PlatformServer;

// The bound card, one per institution; its number is kept only masked.
inline const QString kWithdrawCardKind = QStringLiteral("withdraw_cards");
// Provinces (parent "0") and their cities, the platform's own.
inline const QString kRegionKind = QStringLiteral("regions");
// Withdrawals allowed per period while the wallet sets none ("draw_left").
inline constexpr qint64 kWithdrawalsPerPeriod = 3;
// The largest single withdrawal unless the wallet sets one ("draw_max").
inline const QString kWithdrawalMaximum = QStringLiteral("50000.00");
// Purposes of the codes, by the request's "category": 0 a withdrawal, 1 an unbinding.
inline const QString kWithdrawCodes = QStringLiteral("withdraw");
inline const QString kUnbindCodes = QStringLiteral("unbind");

void registerWithdrawalRoutes(PlatformServer &server);

}  // namespace platformserver

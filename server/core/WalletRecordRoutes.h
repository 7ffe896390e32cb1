// The institution's account movements by teacher and period with the income total, its
// account's balance and withdrawals left, and its points history with the rules page.
#pragma once

#include <QString>

namespace platformserver {

class PlatformServer;

// Movements of the institution account; times in milliseconds, amounts as text.
inline const QString kAccountMovementKind = QStringLiteral("account_movements");
// Point changes of the institution; times in milliseconds.
inline const QString kIntegralRecordKind = QStringLiteral("integral_records");
inline constexpr qint64 kAccountMovementPageSize = 10;
inline constexpr qint64 kAccountMovementMaxPageSize = 50;
inline constexpr qint64 kIntegralPageSize = 10;

void registerWalletRecordRoutes(PlatformServer &server);

}  // namespace platformserver

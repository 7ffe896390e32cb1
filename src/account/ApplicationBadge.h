// The application icon badge as the application delegate sets it: only while the user allows
// badges (else a warning and the badge stays).
#pragma once

namespace ApplicationBadge {

void setApplicationBadgeNumber(int number);

}  // namespace ApplicationBadge

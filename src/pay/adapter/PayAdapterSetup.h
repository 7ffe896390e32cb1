// Plugs the payment adapter into the app: the account layer's start-up step and sign-ins reach
// ZQPayTool, and every sign-out of the main account takes the account's state out of the
// payment module and out of the course info holder. The app calls it once before the launch.
#pragma once

#include <QString>

class PayAdapterSetup final {
public:
    // The sign-out step that puts the course info holder back to its empty model, so that the
    // next account never sees the previous one's white-list flag or edit pages.
    static inline const QString kCourseInfoSignOutStep = QStringLiteral("courseInfo");

    PayAdapterSetup() = delete;
    static void install();
    // Tests: the account layer no longer reaches the adapter.
    static void uninstall();
};

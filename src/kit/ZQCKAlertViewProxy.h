// Stands as an alert's delegate and turns its tap into the callback attached to the alert.
#pragma once

#include "ui/AlertView.h"

#include <QPointer>

class ZQCKAlertViewProxy final : public ui::AlertViewDelegate {
public:
    explicit ZQCKAlertViewProxy(ui::AlertView *alertView) : _alertView(alertView) { }

    ui::AlertView *alertView() const { return _alertView; }

    // Runs the alert's attached callback, when there is one, with the index.
    void clickedButtonAtIndex(ui::AlertView *alert, int index) override;
    // Plain-text input: only with at least one character in the first field; otherwise true.
    bool alertViewShouldEnableFirstOtherButton(ui::AlertView *alert) override;

private:
    QPointer<ui::AlertView> _alertView;  // not owned: the alert owns the proxy
};

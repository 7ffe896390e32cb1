// The desktop stand-in of the system settings page of this app: one choice per protected
// service, written straight to the installed permissions service.
#pragma once

#include <QWidget>

class QComboBox;

namespace vendor {

class PermissionSettingsWindow final : public QWidget {
    Q_OBJECT
public:
    explicit PermissionSettingsWindow(QWidget *parent = nullptr);

    // The window shown by the settings URL, made on first use.
    static PermissionSettingsWindow *showShared();

    // The choice of one service (index = vendor::PermissionKind).
    QComboBox *choice(int kind) const { return _choices.value(kind); }
    // Reads the statuses again.
    void reload();

private:
    QList<QComboBox *> _choices;
};

}  // namespace vendor

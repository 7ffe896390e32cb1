/*
 * Shows one drop-down per permission kind and writes a user's choice to the shared permissions
 * service at once. The combo index doubles as the status value and the position in the list as the
 * kind, so the orders must agree with the enums.
 */
#include "vendor/PermissionSettingsWindow.h"

#include "sys/Bundle.h"
#include "vendor/Permissions.h"

#include <QComboBox>
#include <QFormLayout>
#include <QPointer>

namespace vendor {

PermissionSettingsWindow::PermissionSettingsWindow(QWidget *parent) : QWidget(parent, Qt::Window)
{
    setWindowTitle(QStringLiteral("设置 - %1").arg(sys::Bundle::displayName()));
    auto *form = new QFormLayout(this);
    // In PermissionStatus order from 0 to 3; Location's extra item lands on index 4,
    // AuthorizedWhenInUse.
    const QStringList statusTitles = {QStringLiteral("未决定"), QStringLiteral("受限制"),
        QStringLiteral("不允许"), QStringLiteral("允许")};
    for (int kind = 0; kind < kPermissionKindCount; ++kind) {
        auto *box = new QComboBox(this);
        box->addItems(statusTitles);
        if (PermissionKind(kind) == PermissionKind::Location)
            box->addItem(QStringLiteral("使用应用期间"));
        box->setObjectName(Permissions::nameOf(PermissionKind(kind)));
        form->addRow(Permissions::titleOf(PermissionKind(kind)), box);
        _choices.append(box);
        // activated fires for the user's choices only, so reload() can set indexes without writing
        // statuses back.
        connect(box, &QComboBox::activated, this, [kind](int index) {
            Permissions::shared().setStatus(PermissionKind(kind), PermissionStatus(index));
        });
    }
    reload();
}

void PermissionSettingsWindow::reload()
{
    for (int kind = 0; kind < _choices.size(); ++kind)
        _choices[kind]->setCurrentIndex(int(Permissions::shared().status(PermissionKind(kind))));
}

PermissionSettingsWindow *PermissionSettingsWindow::showShared()
{
    static QPointer<PermissionSettingsWindow> window;
    // Closing deletes the window and clears this pointer, so the next call builds a new one.
    if (!window) {
        window = new PermissionSettingsWindow();
        window->setAttribute(Qt::WA_DeleteOnClose);
    }
    window->reload();
    window->show();
    window->raise();
    return window;
}

}  // namespace vendor

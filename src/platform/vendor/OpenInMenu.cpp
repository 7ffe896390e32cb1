/*
 * Offers a file to the desktop through a popup menu: open it with the default application, or save
 * a copy elsewhere. The menu appears without blocking, and its two actions do the work later from
 * their own copies of the path.
 */
#include "vendor/OpenInMenu.h"

#include "sys/UrlOpener.h"
#include "vendor/PhotoPicker.h"
#include "vendor/ServiceSlot.h"

#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QMenu>
#include <QPointer>
#include <QUrl>

namespace vendor {

OpenInMenu &OpenInMenu::shared()
{
    std::unique_ptr<OpenInMenu> &menu = serviceSlot<OpenInMenu>();
    if (!menu)
        menu = std::make_unique<DesktopOpenInMenu>();
    return *menu;
}

void OpenInMenu::setShared(std::unique_ptr<OpenInMenu> menu)
{
    serviceSlot<OpenInMenu>() = std::move(menu);
}

bool DesktopOpenInMenu::presentOptionsMenu(
    const QString &filePath, QWidget *parent, const QRect &rect)
{
    if (!QFileInfo(filePath).isFile())
        return false;
    auto *menu = new QMenu(parent);
    // Nobody keeps the pointer, so the menu frees itself once closed.
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->addAction(kOpenWithDefaultTitle, menu,
        [filePath] { sys::UrlOpener::shared().openURL(QUrl::fromLocalFile(filePath)); });
    QPointer<QWidget> owner(parent);
    menu->addAction(kSaveAsTitle, menu, [filePath, owner] {
        QFileDialog dialog(owner, kSaveAsTitle);
        dialog.setOption(QFileDialog::DontUseNativeDialog);
        dialog.setAcceptMode(QFileDialog::AcceptSave);
        dialog.selectFile(QFileInfo(filePath).fileName());
        PhotoFileDialog::fitToPhone(&dialog, owner);
        if (dialog.exec() != QDialog::Accepted)
            return;
        const QString target = dialog.selectedFiles().value(0);
        // Picking the file itself must end here, or the removal below would delete the source
        // before it is copied.
        if (target.isEmpty() || target == filePath)
            return;
        // The dialog has asked before replacing a file.
        QFile::remove(target);
        // QFile::copy refuses to overwrite, hence the removal first.
        QFile::copy(filePath, target);
    });
    // Without a parent, rect is taken as screen coordinates.
    const QPoint at = parent ? parent->mapToGlobal(rect.center()) : rect.center();
    menu->popup(at);
    return true;
}

}  // namespace vendor

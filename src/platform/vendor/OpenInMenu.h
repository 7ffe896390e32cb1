// The open-in menu over a local file: on the desktop "用默认应用打开" (the default application
// for the file's type, through the URL opener) and "另存为…" (a save dialog). The other
// application gets the file as it lies on disk, under its own (cache) name.
#pragma once

#include <QRect>
#include <QString>

#include <memory>

class QWidget;

namespace vendor {

class OpenInMenu {
public:
    static inline const QString kOpenWithDefaultTitle = QStringLiteral("用默认应用打开");
    static inline const QString kSaveAsTitle = QStringLiteral("另存为…");

    virtual ~OpenInMenu() = default;
    static OpenInMenu &shared();
    static void setShared(std::unique_ptr<OpenInMenu> menu);

    // Shows the menu for the file from `rect` of `parent`; what is picked there is the menu's
    // own business. False (nothing shown) when the path is not a file.
    virtual bool presentOptionsMenu(const QString &filePath, QWidget *parent, const QRect &rect)
        = 0;
};

class DesktopOpenInMenu final : public OpenInMenu {
public:
    bool presentOptionsMenu(const QString &filePath, QWidget *parent, const QRect &rect) override;
};

}  // namespace vendor

// The error overlay of the module's screens: an icon, the reason and a reload button.
#pragma once

#include "ui/Image.h"
#include "ui/ViewController.h"

#include <functional>

namespace ui {
class Button;
class ImageView;
class Label;
}  // namespace ui

class ZQPErrorViewController : public ui::ViewController {
    Q_OBJECT
public:
    static inline const QString kReloadTitle = QStringLiteral("重新加载");

    explicit ZQPErrorViewController(QObject *parent = nullptr);

    // Each made on first read.
    ui::ImageView *iconImageView();
    ui::Label *errorReasonLabel();
    ui::Button *reloadButton();

    void setIconImage(const ui::Image &image);
    void setErrorReason(const QString &reason);
    // The action runs on a reload tap while `context` lives.
    void addTarget(QObject *context, std::function<void()> action);
    void hiddenRefreshButton(bool hidden);

protected:
    void viewDidLoad() override;

private:
    ui::ImageView *_iconImageView = nullptr;
    ui::Label *_errorReasonLabel = nullptr;
    ui::Button *_reloadButton = nullptr;
};

// The error overlay of the module's screens: an icon, the reason and a reload button.
#pragma once

#include "ui/Image.h"
#include "ui/ViewController.h"

#include <QPointer>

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
    ~ZQPErrorViewController() override;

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
    QPointer<ui::ImageView> _iconImageView;
    QPointer<ui::Label> _errorReasonLabel;
    QPointer<ui::Button> _reloadButton;
};

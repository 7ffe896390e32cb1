// The base of every payment module screen: the styled navigation title, the error overlay with
// its reload button, and the back action the module's back button runs.
#pragma once

#include "pay/core/ZQPError.h"
#include "ui/ViewController.h"

class ZQPErrorViewController;

class ZQPBaseViewController : public ui::ViewController {
    Q_OBJECT
public:
    explicit ZQPBaseViewController(QObject *parent = nullptr);

    // Stored as usual, then shown in the title label with the appearance's title attributes; a
    // title view of another kind is left alone.
    void setTitle(const QString &title) override;
    // The reload button's action; screens load their data again here.
    virtual void refreshAction() { }
    // The overlay over the whole screen with the error's reason; the wifi icon and the reload
    // button only for a network failure.
    void addErrorViewWithError(const ZQPError &error);
    void removeErrorView();
    // Made on first read, a child of this screen from then on.
    ZQPErrorViewController *errorVC();

    // The back button's action; screens that end a flow on back override it.
    virtual void zqp_onBack();

private:
    ZQPErrorViewController *_errorVC = nullptr;
};

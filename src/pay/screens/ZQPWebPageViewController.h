// The module's web page ("服务协议", "一键支付说明"): a web view under a thin progress bar that
// creeps towards 95 % while a page loads and fills up once it ended. Its addresses come from the
// server, so only web pages load inside it; a telephone link goes through the module's
// confirmation before dialling and every other scheme is refused.
#pragma once

#include "pay/screens/ZQPBaseViewController.h"
#include "ui/web/WebView.h"

#include <QPointer>

#include <memory>

namespace sys {
class Timer;
}
namespace ui {
class ProgressView;
}

class ZQPWebPageViewController : public ZQPBaseViewController, public ui::WebViewDelegate {
    Q_OBJECT
public:
    static constexpr double kProgressTick = 0.01667;

    explicit ZQPWebPageViewController(const QString &urlPath);
    ~ZQPWebPageViewController() override;

    // Pops the page, animated.
    void close();

    // The URL asked for; later the address of the last web load that started.
    QString urlPath() const { return _urlPath; }
    bool finished() const { return _finished; }
    ui::WebView *webView();
    ui::ProgressView *progressBar();

    bool shouldStartLoadWithRequest(
        ui::WebView *view, const QUrl &url, NavigationType type) override;
    void webViewDidFinishLoad(ui::WebView *view) override;
    void didFailLoadWithError(ui::WebView *view, const sys::Error &error) override;

protected:
    void viewDidLoad() override;

private:
    void progressTick();

    // Guarded: the view tree, the web view with it, can be gone before this controller.
    QPointer<ui::WebView> _webView;
    bool _finished = false;
    QString _urlPath;
    ui::ProgressView *_progressBar = nullptr;
    std::shared_ptr<sys::Timer> _progressBarTimer;
};

/*
 * Shows one web address under a progress bar that is driven by a timer, not by real download
 * figures. viewDidLoad builds the views and asks for the load; shouldStartLoadWithRequest then
 * accepts or refuses each request and, for an accepted one, resets the bar and starts a timer. The
 * finish and failure callbacks only set _finished, and progressTick reads that flag to choose
 * between creeping, filling and hiding.
 */
#include "pay/screens/ZQPWebPageViewController.h"

#include "pay/core/ZQPLog.h"
#include "pay/core/ZQPSystemInvokeManager.h"
#include "pay/screens/UIViewControllerzqp.h"

#include "sys/Timer.h"
#include "ui/NavigationController.h"
#include "ui/ProgressView.h"

#include <QRegularExpression>

namespace {

// The bar waits here until the load ends. At 0.01 per tick of 0.01667 s it gets from 0 to 0.95 in
// 95 ticks, about 1.6 s.
constexpr double kProgressHold = 0.95;

// The pattern is anchored at both ends, so only http and https match. QUrl stores schemes in lower
// case, so "HTTPS" passes too.
bool isWebScheme(const QUrl &url)
{
    static const QRegularExpression web(QStringLiteral("^https?$"));
    return web.match(url.scheme()).hasMatch();
}

}  // namespace

ZQPWebPageViewController::ZQPWebPageViewController(const QString &urlPath) : _urlPath(urlPath)
{
    setHidesBottomBarWhenPushed(true);
}

ZQPWebPageViewController::~ZQPWebPageViewController()
{
    if (_progressBarTimer)
        _progressBarTimer->invalidate();
    if (_webView) {
        // The delegate is cleared before loading stops, so that stopping cannot call back into a
        // controller that is being destroyed.
        _webView->setDelegate(nullptr);
        _webView->stopLoading();
    }
}

void ZQPWebPageViewController::close()
{
    if (ui::NavigationController *navi = navigationController())
        navi->popViewController(true);
}

ui::WebView *ZQPWebPageViewController::webView()
{
    // Created on first use. The guard also reads null once the view has been destroyed, so a later
    // call makes a new one that is in no view tree.
    if (_webView == nullptr) {
        _webView = new ui::WebView(view()->bounds());
        _webView->setDelegate(this);
        _webView->setBackgroundColor(ui::Color::clear());
    }
    return _webView;
}

ui::ProgressView *ZQPWebPageViewController::progressBar()
{
    if (_progressBar == nullptr) {
        _progressBar = new ui::ProgressView();
        _progressBar->setTrackTintColor(ui::Color::clear());
        _progressBar->setProgress(0);
    }
    return _progressBar;
}

void ZQPWebPageViewController::viewDidLoad()
{
    ZQPBaseViewController::viewDidLoad();
    setEdgesForExtendedLayout(kEdgeNone);
    UIViewControllerzqp::zqp_setBack(this);
    ui::View *root = view();
    ui::WebView *web = webView();
    root->addSubview(web);
    web->makeConstraints([root](ui::layout::ConstraintMaker &m) { m.edges().equalTo(root); });
    ui::ProgressView *bar = progressBar();
    // Added after the web view, so the bar lies on top of it.
    root->addSubview(bar);
    bar->makeConstraints([root](ui::layout::ConstraintMaker &m) {
        m.top().left().right().equalTo(root);
        m.height().equalTo(3);
    });
    // No URL (or none that parses) loads nothing and leaves the bar at 0.
    const QUrl url(_urlPath);
    if (url.isValid() && !url.isEmpty())
        web->loadRequest(url);
    _finished = false;
}

bool ZQPWebPageViewController::shouldStartLoadWithRequest(
    ui::WebView *, const QUrl &url, NavigationType)
{
    // The addresses come from the server: only web pages load here.
    if (url.scheme() == QLatin1String("tel")) {
        // Percent codes are decoded, so "%2B86" becomes "+86". Dropping the scheme leaves the
        // slashes of a link written with "//", which the loop strips.
        QString number = QUrl::fromPercentEncoding(url.toEncoded(QUrl::RemoveScheme));
        while (number.startsWith(QLatin1Char('/')))
            number.remove(0, 1);
        ZQPSystemInvokeManager::call(number);
        return false;
    }
    if (!isWebScheme(url)) {
        ZQPLog::error("网页链接被拦截 %s", url.scheme());
        return false;
    }
    progressBar()->setProgress(0);
    _finished = false;
    _urlPath = url.toString();
    // An earlier timer keeps running until the page goes; only the latest is kept to stop.
    _progressBarTimer
        = sys::Timer::scheduled(kProgressTick, true, this, [this] { progressTick(); });
    return true;
}

void ZQPWebPageViewController::webViewDidFinishLoad(ui::WebView *)
{
    _finished = true;
}

void ZQPWebPageViewController::didFailLoadWithError(ui::WebView *, const sys::Error &error)
{
    // A failed sub-resource leaves the page's own load running.
    if (error.userInfo[ui::WebView::kFailingUrlKey].toString() == _urlPath)
        _finished = true;
}

void ZQPWebPageViewController::progressTick()
{
    ui::ProgressView *bar = progressBar();
    if (!_finished) {
        // An earlier load may have left the bar hidden, so each tick of a running load shows it
        // again.
        bar->setHidden(false);
        bar->setProgress(std::min(kProgressHold, bar->progress() + 0.01));
        return;
    }
    // The bar is hidden one tick after it reaches 1, so the full bar is seen. From 0.95 the first
    // tick after the end gives 1.0 and the second hides it and stops the timer.
    if (bar->progress() >= 1) {
        bar->setHidden(true);
        if (_progressBarTimer)
            _progressBarTimer->invalidate();
        return;
    }
    bar->setProgress(std::min(1.0, bar->progress() + 0.1));
}

/*
 * Adds the screen width and network type to a page address before the base web view loads it.
 */
#include "shell/MyWebView.h"

#include "sys/Reachability.h"
#include "ui/Screen.h"

void MyWebView::loadRequest(const QUrl &url)
{
    ui::WebView::loadRequest(withScreenWidthURL(url));
}

QUrl MyWebView::withScreenWidthURL(const QUrl &url)
{
    if (url.isEmpty())
        return QUrl();
    const int width = int(ui::Screen::size().width());
    // Built from the already truncated width: 375 points at scale 2 give "sw=375&pw=750".
    const int pixels = int(ui::Screen::scale() * width);
    QString added = QStringLiteral("sw=%1&pw=%2").arg(width).arg(pixels);
    switch (sys::Reachability::shared()->currentStatus()) {
    case sys::Reachability::Status::ReachableViaWiFi:
        added += QStringLiteral("&net=wifi");
        break;
    case sys::Reachability::Status::ReachableViaWWAN:
        added += QStringLiteral("&net=3G");
        break;
    case sys::Reachability::Status::NotReachable:
        break;
    }
    // The page's own query is kept exactly as written; QUrl keeps the fragment apart.
    QUrl result = url;
    const QString own = url.query(QUrl::FullyEncoded);
    // The page's own "a=1" becomes "a=1&sw=375&pw=750&net=wifi". The old query was read fully
    // encoded, so its percent escapes go back unchanged.
    result.setQuery(own.isEmpty() ? added : own + QLatin1Char('&') + added, QUrl::StrictMode);
    return result;
}

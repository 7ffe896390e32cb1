// The web view of the in-app web page: its first load gets the screen width in points ("sw")
// and pixels ("pw") and the network type ("net") added to the page's own query.
#pragma once

#include "ui/web/WebView.h"

#include <QUrl>

class MyWebView final : public ui::WebView {
    Q_OBJECT
public:
    using ui::WebView::WebView;

    // Loads `url` passed through withScreenWidthURL.
    void loadRequest(const QUrl &url);
    // `url` with "sw", "pw" and "net" ("wifi", "3G", or absent without a network) added after
    // its own query; a fragment stays at the end. Empty for an empty URL.
    static QUrl withScreenWidthURL(const QUrl &url);
};

// A screen that shows an HTML text of the app's own in a web view filling it; the bundle's
// folder is the page's base address, and the page gets no bridge into the app.
#pragma once

#include "framework/BaseViewController.h"

#include "ui/web/WebView.h"

#include <QPointer>

class WebPageLoadHTML : public BaseViewController, public ui::WebViewDelegate {
    Q_OBJECT
public:
    explicit WebPageLoadHTML(QObject *parent = nullptr);

    // Read once, when the view loads.
    QString htmlStr() const { return _htmlStr; }
    void setHTMLStr(const QString &html) { _htmlStr = html; }
    void setHtmlStr(const QString &html) { setHTMLStr(html); }
    ui::WebView *webView() const { return _webView; }
    // The folder of the bundle's resources, as the page's base address.
    static QUrl bundleBaseUrl();

protected:
    void viewDidLoad() override;

private:
    QString _htmlStr;
    QPointer<ui::WebView> _webView;
};

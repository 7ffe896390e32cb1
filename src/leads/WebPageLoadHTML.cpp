/*
 * Creates the web view when the screen loads and hands it the HTML set before then; a text set
 * later isn't picked up.
 */
#include "leads/WebPageLoadHTML.h"

#include "sys/Bundle.h"

#include <QDir>

WebPageLoadHTML::WebPageLoadHTML(QObject *parent) : BaseViewController(parent) { }

QUrl WebPageLoadHTML::bundleBaseUrl()
{
    // absolutePath() gives no trailing slash, and without one relative addresses would resolve
    // against the parent folder.
    return QUrl::fromLocalFile(QDir(sys::Bundle::resourcePath()).absolutePath() + QLatin1Char('/'));
}

void WebPageLoadHTML::viewDidLoad()
{
    BaseViewController::viewDidLoad();
    _webView = new ui::WebView(view()->bounds(), view());
    _webView->setAutoresizingMask(ui::View::kFlexibleWidth | ui::View::kFlexibleHeight);
    _webView->setDelegate(this);
    // Null means that no text was set; an empty but non-null text is still loaded.
    if (!_htmlStr.isNull())
        _webView->loadHtmlString(_htmlStr, bundleBaseUrl());
}

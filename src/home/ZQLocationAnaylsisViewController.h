// 地域分析: the region analysis, a page of the institution web site in the in-app browser.
#pragma once

#include "shell/WebPageViewController.h"

class ZQLocationAnaylsisViewController final : public WebPageViewController {
    Q_OBJECT
public:
    static inline const QString kTitle = QStringLiteral("地域分析");
    static inline const QString kPagePath = QStringLiteral("/mobileapp/highmap.html");

    explicit ZQLocationAnaylsisViewController(QObject *parent = nullptr);

    void toIntroduce();

protected:
    void viewDidLoad() override;
};

/*
 * Sets the title and site address, lets the base page controller load, then adds a help button
 * that opens the two explanations.
 */
#include "home/ZQLocationAnaylsisViewController.h"

#include "home/StatisticsSupport.h"

ZQLocationAnaylsisViewController::ZQLocationAnaylsisViewController(QObject *parent)
    : WebPageViewController(parent)
{ }

void ZQLocationAnaylsisViewController::viewDidLoad()
{
    setTitle(kTitle);
    // Set before the base viewDidLoad() runs, so the address is already there for it.
    setUrlPath(StatisticsSupport::sitePageUrl(kPagePath));
    WebPageViewController::viewDidLoad();
    setRightButton([this](QObject *) { toIntroduce(); }, StatisticsSupport::kHelpImage);
}

void ZQLocationAnaylsisViewController::toIntroduce()
{
    StatisticsSupport::showExplanation({
        QStringLiteral("访客数：独立访客的总数量，也就是访客人数；"),
        QStringLiteral("占比：该地域内访客数在全部访客中所占比例。"),
    });
}

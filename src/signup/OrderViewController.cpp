/*
 * Sets up the orders screen: one list page per status, segment titles that carry counts, and a
 * search over all statuses. The constructor fixes the pages and plain titles; viewDidLoad adds the
 * search and requests the counts, whose answer rewrites the titles through refreshSegmentControl.
 * Segment taps and the opening of the search are reported to analytics under one event, told apart
 * by label.
 */
#include "signup/OrderViewController.h"

#include "signup/ListPageSearch.h"

#include "framework/ProgressHUDSimple.h"
#include "framework/ZQAnalyticsHelper.h"

#include "api/APIInstitutionWrapper.h"
#include "api/NSDictionaryJsonObject.h"
#include "api/NSErrorAPIResponse.h"
#include "sys/Format.h"

OrderViewController::OrderViewController(QObject *parent) : PagedListViewController(parent)
{
    setTitle(kTitle);
    setPagesOfTypes(kTypes, [this] { return new OrderListViewController(this); });
    setSegments(
        kSegmentLabels, kSegmentWidth, {kCountStart, kCountStart, kCountStart, kCountStart});
    setRightButtonImage(kSearchImage);
}

OrderViewController::~OrderViewController() = default;

OrderListSearchViewController *OrderViewController::vcSearchOrderList() const
{
    // The cast gives null when there is no search page or it is of another class, so callers have
    // to check.
    return qobject_cast<OrderListSearchViewController *>(searchPage());
}

QStringList OrderViewController::segmentTitlesFromCounts(const sys::Value &counts)
{
    // The first segment has no count, so key i belongs to title i + 1. The keys, formats and plain
    // titles are read with one index and must keep the same order and length.
    QStringList titles = {kSegmentLabels.at(0)};
    for (qsizetype i = 0; i < kCountKeys.size(); ++i) {
        const sys::Value count
            = NSDictionaryJsonObject::objectValueForKey(counts, kCountKeys.at(i));
        // The count as the server writes it, a number or a text.
        if (count.isNumber() || count.isString())
            titles << sys::format(kCountFormats.at(i),
                NSDictionaryJsonObject::stringValueForKey(counts, kCountKeys.at(i), QString("")));
        else
            titles << kNoCountTitles.at(i);
    }
    return titles;
}

ui::AttributedString OrderViewController::attributedFromSegmentTitle(
    const QString &title, const ui::Color &color, bool hasBlue)
{
    return PagedListViewController::attributedFromSegmentTitle(title, color, hasBlue, kCountStart);
}

void OrderViewController::viewDidLoad()
{
    PagedListViewController::viewDidLoad();
    // The helper has to exist first, since the ListPageSearch constructor sets its callback on it
    // at once.
    _searchHelper = new SearchOrderHelper(nullptr, this);
    setListSearch(new ListPageSearch(
                      _searchHelper, [this] { return new OrderListSearchViewController(this); }),
        kSearchPlaceholder);
    // Until the answer arrives the segments keep the plain labels given in the constructor.
    updateSegmentData();
}

void OrderViewController::updateSegmentData()
{
    // The answer may come after the screen is gone; the guarded pointer then makes both callbacks
    // do nothing.
    QPointer<OrderViewController> self(this);
    APIInstitutionWrapper::getOrderInfoSuccess(
        [self](const HTTPRequestPtr &, const sys::Value &data) {
            if (self)
                self->refreshSegmentControl(data);
        },
        [self](const HTTPRequestPtr &, const sys::Error &error) {
            // A failure only shows its reason and leaves the titles as they are.
            if (self)
                ProgressHUDSimple::showErrorThenHide(
                    NSErrorAPIResponse::reason(error), self->view(), self);
        },
        this);
}

void OrderViewController::refreshSegmentControl(const sys::Value &counts)
{
    const QStringList titles = segmentTitlesFromCounts(counts);
    for (int i = 0; i < int(titles.size()); ++i)
        setSegmentTitle(i, titles.at(i));
}

void OrderViewController::segmentTapped(int index)
{
    // An index outside the labels is not reported, as at() must not be called with it.
    if (index >= 0 && index < kSegmentLabels.size())
        ZQAnalyticsHelper::event(
            ZQAnalyticsHelper::kSyDingdanguanliClick, kSegmentLabels.at(index));
}

void OrderViewController::searchWillBegin()
{
    ZQAnalyticsHelper::event(ZQAnalyticsHelper::kSyDingdanguanliClick, kSearchLabel);
}

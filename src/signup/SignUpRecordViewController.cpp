/*
 * Sets up the inherited paged list: one page per entry of kTypes, segment titles in that same
 * order, and a list search whose helper is also kept for searchHelper().
 */
#include "signup/SignUpRecordViewController.h"

#include "signup/ListPageSearch.h"

SignUpRecordViewController::SignUpRecordViewController(QObject *parent)
    : PagedListViewController(parent)
{
    setTitle(kTitle);
    setPagesOfTypes(kTypes, [this] { return new SignUpListViewController(this); });
    setSegments(kSegmentTitles, kSegmentWidth, {});
    setRightButtonImage(kSearchImage);
    _searchHelper = new SearchSignUpHelper(nullptr, this);
    setListSearch(new ListPageSearch(
                      _searchHelper, [this] { return new SignUpListSearchViewController(this); }),
        kSearchPlaceholder);
}

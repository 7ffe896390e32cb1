/*
 * Turns a segment index into a tap point, and climbs from a found text to the table cell around
 * it.
 */
#include "flows/SignUpFlowSupport.h"

#include "kit/ZQSegmentedControl.h"
#include "signup/SignUpListViewController.h"
#include "signup/SignUpRecordViewController.h"
#include "signup/SignUpTableViewCell.h"
#include "ui/TableView.h"
#include "ui/testing/Driver.h"

namespace flows {

bool tapRecordsSegment(SignUpRecordViewController *records, int index)
{
    ZQSegmentedControl *control = records->segmentedControl();
    const int count = int(SignUpRecordViewController::kSegmentTitles.size());
    const double width = control->bounds().width();
    // Aims at the segment's middle, taking equal widths: with 3 titles across 300, index 2 gives x
    // = 250.
    return ui::test::tap(
        control, ui::Point(width * (index + 0.5) / count, control->bounds().height() / 2));
}

SignUpTableViewCell *recordRowOf(SignUpListViewController *page, const QString &name)
{
    // Only the one view the search returns is followed upward; no match skips the loop.
    for (ui::View *v = ui::test::findByText(name, page->tableView()); v; v = v->superview()) {
        if (auto *cell = dynamic_cast<SignUpTableViewCell *>(v))
            return cell;
    }
    return nullptr;
}

}  // namespace flows

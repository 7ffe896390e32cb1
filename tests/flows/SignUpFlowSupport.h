// What the sign-up flows do on 报名记录: switch its tabs and find a student's row.
#pragma once

#include <QString>

class SignUpListViewController;
class SignUpRecordViewController;
class SignUpTableViewCell;

namespace flows {

// Taps segment `index` of the records' segmented control.
bool tapRecordsSegment(SignUpRecordViewController *records, int index);
// The row of `page` that shows the student's name, null when none does.
SignUpTableViewCell *recordRowOf(SignUpListViewController *page, const QString &name);

}  // namespace flows

// What the teacher screens read of the institution's web-page data: whether the institution is
// on the platform's white list, and the page on which it invites and edits its teachers. The
// app-wide holder of that data is plugged in as the reader; until then the screens see the
// holder's empty state (not white-listed, no page), as they would before its first answer.
#pragma once

#include <QString>

#include <functional>

namespace TeacherCourseInfoSource {

struct Info {
    bool isInWhiteList = false;
    QString teacherEditUrl;
};

using Reader = std::function<Info()>;

// A null reader restores the empty state.
void setReader(Reader reader);
// Read afresh on every call: the holder changes whenever the home screen refreshes it.
Info current();

}  // namespace TeacherCourseInfoSource

/*
 * Keeps one reader function for the whole process and calls it for each query, answering with a
 * default Info while none is set.
 */
#include "institution/TeacherCourseInfoSource.h"

namespace TeacherCourseInfoSource {

namespace {

Reader &teacherCourseInfoReader()
{
    // Built on first use, so setReader works even while other source files' statics are being
    // initialised.
    static Reader reader;
    return reader;
}

}  // namespace

void setReader(Reader reader)
{
    teacherCourseInfoReader() = std::move(reader);
}

Info current()
{
    const Reader &reader = teacherCourseInfoReader();
    return reader ? reader() : Info();
}

}  // namespace TeacherCourseInfoSource

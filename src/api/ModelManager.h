// The app-wide holder of the institution's course and teacher settings. The home screen
// refreshes it each time it appears; course, teacher, charging and initial-task screens read it
// to decide which rows to show and which web page to open. Memory only, and kept across a
// sign-out until the next answer replaces it. Main thread only.
#pragma once

#include "api/TeacherCourseInfoModel.h"

class ModelManager {
public:
    static ModelManager &defaultManager();

    // Never null: an empty model (not on the white list, no addresses) until an answer is held.
    TeacherCourseInfoModelPtr teacherCourseInfoModel();
    // A null model is replaced by an empty one on the next read.
    void setTeacherCourseInfoModel(TeacherCourseInfoModelPtr model);

private:
    ModelManager() = default;
    TeacherCourseInfoModelPtr _teacherCourseInfoModel;
};

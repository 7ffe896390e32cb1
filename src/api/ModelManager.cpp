#include "api/ModelManager.h"

ModelManager &ModelManager::defaultManager()
{
    // A function-local static is created once, even with racing first callers.
    static ModelManager manager;
    return manager;
}

TeacherCourseInfoModelPtr ModelManager::teacherCourseInfoModel()
{
    if (!_teacherCourseInfoModel)
        _teacherCourseInfoModel = std::make_shared<TeacherCourseInfoModel>();
    return _teacherCourseInfoModel;
}

void ModelManager::setTeacherCourseInfoModel(TeacherCourseInfoModelPtr model)
{
    _teacherCourseInfoModel = std::move(model);
}

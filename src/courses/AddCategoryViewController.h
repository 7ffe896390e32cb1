// "新建分类": a new category by name; on success the opener's save block gets the answer (the
// course lists file a course under the new category with its "groupId").
#pragma once

#include "courses/CategoryNameViewController.h"

#include <functional>

class AddCategoryViewController : public CategoryNameViewController {
    Q_OBJECT
public:
    static inline const QString kClassName = QStringLiteral("AddCategoryViewController");
    static inline const QString kTitle = QStringLiteral("新建分类");
    // Every hint of this screen sits this much higher than the usual hint position.
    static constexpr double kHintYOffset = -240;

    using SaveSuccessAction = std::function<void(const sys::Value &category)>;

    explicit AddCategoryViewController(QObject *parent = nullptr);

    SaveSuccessAction saveSuccessAction() const { return _saveSuccessAction; }
    void setSaveSuccessAction(SaveSuccessAction action) { _saveSuccessAction = std::move(action); }
    void saveAction() override;

protected:
    void viewDidLoad() override;

private:
    SaveSuccessAction _saveSuccessAction;
};

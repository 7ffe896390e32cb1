// "编辑类名": a new name for one category; the unchanged name counts as taken.
#pragma once

#include "courses/CategoryNameViewController.h"

class EditCategoryNameViewController : public CategoryNameViewController {
    Q_OBJECT
public:
    static inline const QString kClassName = QStringLiteral("EditCategoryNameViewController");
    static inline const QString kTitle = QStringLiteral("编辑类名");
    // "请输入分类名称" and "保存成功" sit this much higher than the usual hint position,
    // "已有该分类" as high as on the create screen.
    static constexpr double kHintYOffset = -150;
    static constexpr double kTakenHintYOffset = -240;

    // `category`: {"id", "name"}.
    explicit EditCategoryNameViewController(const sys::Value &category, QObject *parent = nullptr);
    static EditCategoryNameViewController *initWithCategoryInfo(const sys::Value &category);

    sys::Value dicInfo() const { return _dicInfo; }
    void saveAction() override;

protected:
    void viewDidLoad() override;
    QString initialName() const override;

private:
    sys::Value _dicInfo;
};

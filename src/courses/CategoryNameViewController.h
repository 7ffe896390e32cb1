// The shared part of the create and rename screens of a category: the name field with its
// 20-character limit, the categories loaded once for the name check, and "保存".
#pragma once

#include "framework/BaseViewController.h"

#include "sys/Value.h"
#include "ui/TextField.h"

#include <QPointer>

class CategoryNameViewController : public BaseViewController {
    Q_OBJECT
public:
    static inline const QString kSaveTitle = QStringLiteral("保存");
    static inline const QString kEmptyHint = QStringLiteral("请输入分类名称");
    static inline const QString kTakenHint = QStringLiteral("已有该分类");
    static inline const QString kSavedHint = QStringLiteral("保存成功");
    static constexpr qint64 kNameMax = 20;
    static constexpr double kFieldHeight = 45;
    static constexpr double kFieldTop = 10;

    explicit CategoryNameViewController(QObject *parent = nullptr);
    ~CategoryNameViewController() override;

    // Whether a category of `categoryArray` already has the (trimmed) name: its "groupName",
    // or "name" when that is empty, equal to it exactly. None taken while the list is missing.
    bool haveSameCategoryName(const QString &name) const;
    // The name as it is saved: the field's text without white space at either end.
    QString trimmedName() const;
    virtual void saveAction() = 0;
    void textFiledEditChanged(ui::TextField *field);

    ui::TextField *nameTextField() const { return _nameTextField; }
    sys::ArrayPtr categoryArray() const { return _categoryArray; }

protected:
    void viewDidLoad() override;
    void viewDidLayoutSubviews() override;
    void viewDidAppear(bool animated) override;
    // The text the field starts with.
    virtual QString initialName() const { return QString(); }
    void showHint(const QString &hint, double yOffset);

private:
    QPointer<ui::TextField> _nameTextField;
    sys::ArrayPtr _categoryArray;
};

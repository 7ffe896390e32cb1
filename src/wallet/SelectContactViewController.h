// The teacher picker of the money lists: "全部老师" and the institution's teachers as the
// payment server lists them, one row marked; OK hands back the chosen teacher's id (empty for
// all teachers).
#pragma once

#include "wallet/RecordPickerViewController.h"

#include "sys/Value.h"
#include "ui/IndexPath.h"

#include <QStringList>

#include <functional>

class SelectContactViewController final : public RecordPickerViewController {
    Q_OBJECT
public:
    static inline const QString kSimpleCellIdentifier = QStringLiteral("SimpleCellIdentifier");
    static inline const QString kContactsCellIdentifier = QStringLiteral("ContactsCellIdentifier");
    static inline const QString kAllTeachersTitle = QStringLiteral("全部老师");
    static inline const QString kTeachersPath = QStringLiteral("wallet/orgTeachers");
    static inline const QString kPlaceholderImage = QStringLiteral("ic_sm_user_default");
    static constexpr double kRowHeight = 45;

    // A teacher object's id as text: a number becomes its decimal text; empty when missing.
    static QString teacherIdOf(const sys::Value &teacher);

    explicit SelectContactViewController(QObject *parent = nullptr);

    sys::ArrayPtr teacherList() const { return _teacherList; }
    const QStringList &nameArray() const { return _nameArray; }
    ui::IndexPath indexPathSel() const { return _indexPathSel; }
    const QString &teacherId() const { return _teacherId; }
    const QString &teacherName() const { return _teacherName; }
    // Whether the teacher request has ended (with the list or an error).
    bool listLoaded() const { return _listLoaded; }

    void setClickOkBtnAction(std::function<void(const QString &)> action)
    {
        _clickOkBtnAction = std::move(action);
    }

    void okAction();
    void cancelAction();
    void handleViewData();

    int numberOfSectionsInTableView(ui::TableView *) override { return 2; }
    int numberOfRowsInSection(ui::TableView *table, int section) override;
    ui::TableViewCell *cellForRowAtIndexPath(
        ui::TableView *table, const ui::IndexPath &ip) override;
    double heightForRowAtIndexPath(ui::TableView *, const ui::IndexPath &) override
    {
        return kRowHeight;
    }
    void didSelectRowAtIndexPath(ui::TableView *table, const ui::IndexPath &ip) override;

protected:
    void viewDidLoad() override;
    void cancelTapped() override { cancelAction(); }
    void okTapped() override { okAction(); }
    void markConfirmedChoice() override;

private:
    void requestTeachers();

    sys::ArrayPtr _teacherList;
    QStringList _nameArray;
    ui::IndexPath _indexPathSel{0, 0};
    QString _teacherId = QString("");
    QString _teacherName = kAllTeachersTitle;
    bool _listLoaded = false;
    std::function<void(const QString &)> _clickOkBtnAction;
};

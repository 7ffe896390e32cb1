// The "选择报名课程" screen: two tabs of courses to tick (recently chosen and all), whose ticks
// "确定" hands to the sign-up form as new course lines.
#pragma once

#include "framework/BaseViewController.h"
#include "ui/Button.h"

#include <QPointer>

#include <functional>

class AllCourseVC;
class RecentSelectCourseVC;

class SelectCourseViewController final : public BaseViewController {
    Q_OBJECT
public:
    using ConfirmAction = std::function<void(const QList<sys::Value> &lines)>;
    static inline const QString kTitle = QStringLiteral("选择报名课程");
    static inline const QString kRecentTitle = QStringLiteral("最近选择");
    static inline const QString kAllTitle = QStringLiteral("全部课程");
    static constexpr double kTopHeight = 44;

    explicit SelectCourseViewController(QObject *parent = nullptr);
    ~SelectCourseViewController() override;

    void setConfirmAction(ConfirmAction action) { _confirmAction = std::move(action); }
    ui::View *topView() const { return _topView; }
    ui::Button *recentCourseButton() const { return _recentCourseButton; }
    ui::Button *allCourseButton() const { return _allCourseButton; }
    RecentSelectCourseVC *vcRecentSelecteCourse();
    AllCourseVC *vcAllCourse();
    QList<sys::Value> seletedCourseArray() const { return _seletedCourseArray; }

    void confirmAction(QObject *sender);
    void recentCourseButtonAction(QObject *sender);
    void allCourseButtonAction(QObject *sender);

    // The key a ticked course is held under: its "orgCourseId", or, for a course without
    // one, its tab and position, so that such courses tick one by one.
    [[nodiscard]] static QString tickKey(
        const sys::Value &course, const QString &tab, qsizetype at);
    // A course line for the form: a copy of the record with count 1, discount 100, reduction
    // 0 and the list price as payable amount.
    [[nodiscard]] static sys::Value courseLine(const sys::Value &course);

protected:
    void viewDidLoad() override;
    void viewDidLayoutSubviews() override;

private:
    void showTab(bool recent);

    ConfirmAction _confirmAction;
    QPointer<ui::View> _topView;
    QPointer<ui::Button> _recentCourseButton;
    QPointer<ui::Button> _allCourseButton;
    QPointer<RecentSelectCourseVC> _vcRecentSelecteCourse;
    QPointer<AllCourseVC> _vcAllCourse;
    QList<sys::Value> _seletedCourseArray;
};

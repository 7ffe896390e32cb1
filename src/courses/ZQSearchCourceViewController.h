// The class-course manager: three status tabs, the navigation bar's search bar (class name,
// course-type name or number, with the history screen), and the class courses twenty a page.
// A row opens its detail page; its "more" menu edits the seats, lists the sign-ups, deletes,
// shares, shows the QR card, and pauses or resumes enrolment. Every menu action works on the
// record captured when "more" was tapped, never on what a reused row shows by the time a
// confirmation is answered.
#pragma once

#include "courses/PopMenuView.h"
#include "courses/ZQCourseListTableViewCell.h"
#include "courses/ZQEditCourseStudentPopupView.h"

#include "api/ZQCourseModel.h"
#include "framework/QRCodeView.h"
#include "framework/SearchListViewController.h"
#include "sys/Error.h"

#include <QList>
#include <QPointer>
#include <QStringList>

#include <functional>

class ZQSearchCourceViewController final : public SearchListViewController,
                                           public ZQCourseListTableViewCellDelegate,
                                           public PopMenuViewDelegate {
    Q_OBJECT
public:
    static inline const QString kClassName = QStringLiteral("ZQSearchCourceViewController");
    // The debug test panel's row.
    static inline const QString kTestPanelTitle = QStringLiteral("班课管理");
    static inline const QString kEmptyText = QStringLiteral("没有可以显示的课型");
    static inline const QString kPlaceholder = QStringLiteral("课程名称/课型名称/课型ID");
    static inline const QString kEditTitle = QStringLiteral("编辑名额");
    static inline const QString kSeeTitle = QStringLiteral("查看报名");
    static inline const QString kDeleteTitle = QStringLiteral("删除课程");
    static inline const QString kShareTitle = QStringLiteral("推广课程");
    static inline const QString kQRTitle = QStringLiteral("二维码");
    static inline const QString kPauseTitle = QStringLiteral("暂停招生");
    static inline const QString kResumeTitle = QStringLiteral("恢复招生");
    static inline const QString kDeleteMessage
        = QStringLiteral("删除后将无法恢复，确认删除此课程吗？");
    static inline const QString kPauseMessage
        = QStringLiteral("暂停后课程仍然对外展示，但是不可招生");
    static inline const QString kPauseDone = QStringLiteral("暂停招生成功");
    static inline const QString kResumeDone = QStringLiteral("恢复招生成功");
    static inline const QString kUnderReviewText
        = QStringLiteral("该课型正在审核中，暂时不能查看详情");
    static inline const QString kOffSaleText = QStringLiteral("该课型已下架，不能查看详情");
    static inline const QString kQRTip = QStringLiteral("扫一扫上面的二维码，查看课程详情");
    static inline const QString kMaxTipFormat = QStringLiteral("直播课人数不能超过%ld人");
    static inline const QString kMinTipFormat = QStringLiteral("人数不能低于%ld人");
    static constexpr qint64 kSearchType = 1;
    static constexpr qint64 kSeatMaximum = 3000;
    static constexpr qint64 kWideSeatMaximum = 9000;
    static constexpr qint64 kWideSeatLessonWay = 4;
    static constexpr double kErrorSeconds = 1.5;
    static constexpr double kDetailToastSeconds = 1;
    static constexpr double kQRFadeSeconds = 0.3;
    // The confirmation types of alterWithTitle.
    enum AlertType : int { DeleteAlert = 1, PauseAlert = 2 };

    explicit ZQSearchCourceViewController(QObject *parent = nullptr);
    ~ZQSearchCourceViewController() override;

    // The status tabs and what each asks for.
    static QList<Tab> statusTabs();
    // The "more" menu of a record in that state.
    static QStringList menuTitles(qint64 status, qint64 auditStatus);
    // The seat editor's highest count, and its message (none but for live lessons).
    static qint64 seatMaximum(qint64 lessonWay);
    static QString seatMaximumTip(qint64 lessonWay);

    const QList<ZQCourseModelPtr> &courseList() const { return _courseList; }
    // The record whose "more" was tapped last, as captured then, and its menu.
    ZQCourseModelPtr currentModel() const { return _currentModel; }
    QStringList popTitles() const { return _popTitles; }
    QRCodeView *QRView() const { return _QRView; }
    PopMenuView *popMenu() const { return _popMenu; }
    ZQEditCourseStudentPopupView *seatEditor() const { return _seatEditor; }

    // The menu's actions on the captured record.
    void sendToEdit();
    void requestEditWithCount(qint64 count);
    void sendToSee();
    void deleteCourse();
    void share();
    void ShowQR();
    void pauseCourse();
    void RestoreTheAdmissions();
    void alterWithTitle(const QString &title, const QString &message, int type);

    // ZQCourseListTableViewCellDelegate
    void clickMoreWithCell(ZQCourseListTableViewCell *cell, const ZQCourseModelPtr &model) override;
    // PopMenuViewDelegate
    void didSelectedRowAtIndex(qint64 index) override;
    // ui::TableViewDataSource, ui::TableViewDelegate
    ui::TableViewCell *cellForRowAtIndexPath(ui::TableView *, const ui::IndexPath &ip) override;
    double heightForRowAtIndexPath(ui::TableView *, const ui::IndexPath &ip) override;
    void didSelectRowAtIndexPath(ui::TableView *, const ui::IndexPath &ip) override;

protected:
    void registerRows(ui::TableView *table) override;
    void takeRows(const sys::Value &result, bool replace) override;
    int rowCount() const override { return int(_courseList.size()); }
    ui::ViewController *historyNavigation(ui::ViewController *history) override;
    // Also the menu actions' failures: the reason as a plain message.
    void showFailure(const sys::Error &error) override;

private:
    // Applies a change to the record and to every listed record of the same class course.
    void mirror(const ZQCourseModelPtr &model, const std::function<void(ZQCourseModel &)> &change);

    QList<ZQCourseModelPtr> _courseList;
    ZQCourseModelPtr _currentModel;
    QStringList _popTitles;
    QPointer<QRCodeView> _QRView;
    QPointer<PopMenuView> _popMenu;
    QPointer<ZQEditCourseStudentPopupView> _seatEditor;
};

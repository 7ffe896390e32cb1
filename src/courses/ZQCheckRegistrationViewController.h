// The "查看报名" screen of one class course: the class course drawn as the header, then the
// students who signed up, page by page, each with a chat and a call-back button.
#pragma once

#include "courses/ZQCourseListCellContentView.h"
#include "courses/ZQSignUpStudentTableViewCell.h"

#include "api/ZQApplyStudentInfoModel.h"
#include "api/ZQCourseModel.h"
#include "framework/BaseViewController.h"
#include "sys/Value.h"
#include "ui/RefreshView.h"
#include "ui/TableView.h"

#include <QList>
#include <QPointer>

// One object acts as the table's data source, the table's delegate and the delegate of each cell,
// so the row count, the row contents and the button taps meet here.
class ZQCheckRegistrationViewController final : public BaseViewController,
                                                public ui::TableViewDataSource,
                                                public ui::TableViewDelegate,
                                                public ZQSignUpStudentTableViewCellDelegate {
    Q_OBJECT
public:
    static inline const QString kTitle = QStringLiteral("查看报名");
    static inline const QString kEmptyText = QStringLiteral("还没有人报名哦");
    static inline const QString kSectionTitle = QStringLiteral("学员信息");
    // The caption label sits at 20 and is 21 high, which leaves 46 - 41 = 5 points between it and
    // the first row.
    static constexpr double kSectionHeaderHeight = 46;
    // The chat peer's role: a student.
    static constexpr qint64 kStudentRole = 2;

    explicit ZQCheckRegistrationViewController(QObject *parent = nullptr);
    ~ZQCheckRegistrationViewController() override;

    ZQCourseModelPtr model() const { return _model; }
    // Before the screen loads.
    void setModel(const ZQCourseModelPtr &model) { _model = model; }
    const QList<ZQApplyStudentInfoModelPtr> &infoList() const { return _infoList; }
    sys::Value result() const { return _result; }
    qint64 nextPage() const { return _nextPage; }

    // Built on the first call from the model held at that moment, then returned as it is. A later
    // setModel does not reach it.
    ZQCourseListCellContentView *contentView();
    ui::TableView *tableView() const { return _tableView; }
    ui::RefreshFooter *footer() const { return _footer; }

    // Asks for `nextPage` under the loading overlay.
    void requestServer();

    // ui::TableViewDataSource, ui::TableViewDelegate
    int numberOfRowsInSection(ui::TableView *, int section) override;
    ui::TableViewCell *cellForRowAtIndexPath(ui::TableView *, const ui::IndexPath &ip) override;
    double heightForRowAtIndexPath(ui::TableView *, const ui::IndexPath &ip) override;
    double heightForHeaderInSection(ui::TableView *, int section) override;
    ui::View *viewForHeaderInSection(ui::TableView *, int section) override;

    // ZQSignUpStudentTableViewCellDelegate
    void turnToSendMessageWithCell(
        ZQSignUpStudentTableViewCell *cell, const ZQApplyStudentInfoModelPtr &model) override;
    void turnToCallPhoneWithCell(
        ZQSignUpStudentTableViewCell *cell, const ZQApplyStudentInfoModelPtr &model) override;

protected:
    void viewDidLoad() override;
    void viewDidLayoutSubviews() override;

private:
    void setupView();
    // Takes the page the answer was asked for: 1 or less replaces the rows, anything higher
    // appends to them.
    void updateServerDataInfo(qint64 requestedPage);

    ZQCourseModelPtr _model;
    // The students of the pages received since the last page 1, in order of arrival.
    QList<ZQApplyStudentInfoModelPtr> _infoList;
    // The latest successful answer only; earlier pages survive just as entries of _infoList.
    sys::Value _result;
    // Starts at 1 and then follows the pager of each successful answer.
    qint64 _nextPage = 1;
    // Null until contentView() first runs, which is how that method knows it has to build the
    // view.
    QPointer<ZQCourseListCellContentView> _contentView;
    QPointer<ui::TableView> _tableView;
    QPointer<ui::RefreshFooter> _footer;
};

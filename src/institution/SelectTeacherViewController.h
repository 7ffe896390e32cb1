// The picker of teachers to recommend: the institution's teachers not yet recommended, chosen
// up to the limit; "完成" adds the chosen ones in one request and closes the picker at once.
#pragma once

#include "institution/AllTeacherListModel.h"

#include "framework/BaseViewController.h"

#include "sys/Value.h"
#include "ui/Label.h"
#include "ui/TableView.h"

#include <QList>
#include <QPointer>

#include <functional>

// Serves as data source and delegate of its own table, so the rows shown come straight from
// _teacherList and taps come back to the same object. Views, limit and the request for teachers
// start in viewDidLoad(); before that the view accessors return null and the limit is 0. A caller
// passes the recommended rows to the constructor and sets the added handler before finishAction()
// can run, because that call takes its own copy of the handler.
class SelectTeacherViewController : public BaseViewController,
                                    public ui::TableViewDataSource,
                                    public ui::TableViewDelegate {
    Q_OBJECT
public:
    static inline const QString kTitle = QStringLiteral("选择推荐老师");
    static inline const QString kDoneTitle = QStringLiteral("完成");
    // Only the reuse name; the cells themselves are SelectTeacherRow objects.
    static inline const QString kCellIdentifier = QStringLiteral("SelTeacherCell");
    static inline const QString kHeaderFormat = QStringLiteral("可选择%ld个老师");
    static inline const QString kLimitFormat = QStringLiteral("最多只能推荐%ld名老师");
    static inline const QString kAddedText = QStringLiteral("添加成功");
    static inline const QString kSelectImage = QStringLiteral("ic_select");
    static inline const QString kSelectedImage = QStringLiteral("ic_selected");
    static constexpr double kHeaderHeight = 30;
    // Fits the row's photo exactly: 18 above, 60 for the photo and 18 below.
    static constexpr double kRowHeight = 96;
    static constexpr double kHintYOffset = -150;

    // initWithSelectedTeacherDic: the recommended rows by their "user_id", or none.
    explicit SelectTeacherViewController(
        const sys::DictionaryPtr &selectedTeacherDic, QObject *parent = nullptr);
    ~SelectTeacherViewController() override;

    // Runs after a successful add, even when the picker has closed by then.
    void setAddedHandler(std::function<void()> handler) { _addedHandler = std::move(handler); }

    void finishAction();
    void updateHeaderLabel();

    ui::TableView *tableView() const { return _tableView; }
    ui::Label *headerLabel() const { return _headerLabel; }
    QList<AllTeacherListModelPtr> teacherList() const { return _teacherList; }
    // The load puts a new dictionary in place, so a pointer fetched before it does not follow
    // later choices.
    sys::DictionaryPtr dicTeacherSelected() const { return _dicTeacherSelected; }
    qint64 recommendedCount() const { return _recommendedCount; }
    qint64 recommendMaxCount() const { return _recommendMaxCount; }

    int numberOfSectionsInTableView(ui::TableView *table) override;
    int numberOfRowsInSection(ui::TableView *table, int section) override;
    ui::TableViewCell *cellForRowAtIndexPath(
        ui::TableView *table, const ui::IndexPath &ip) override;
    double heightForRowAtIndexPath(ui::TableView *table, const ui::IndexPath &ip) override;
    double heightForHeaderInSection(ui::TableView *table, int section) override;
    ui::View *viewForHeaderInSection(ui::TableView *table, int section) override;
    void didSelectRowAtIndexPath(ui::TableView *table, const ui::IndexPath &ip) override;

protected:
    void viewDidLoad() override;
    void viewDidLayoutSubviews() override;

private:
    void loadTeachers();

    // Guarded pointers: the views can be deleted along with their parents, and these then read as
    // null.
    QPointer<ui::TableView> _tableView;
    QPointer<ui::View> _headerView;
    QPointer<ui::Label> _headerLabel;
    QList<AllTeacherListModelPtr> _teacherList;
    // Keyed by user id in both roles, which lets the recommended rows be matched against teacher
    // ids.
    sys::DictionaryPtr _dicTeacherSelected;
    qint64 _recommendedCount = 0;
    qint64 _recommendMaxCount = 0;
    // Set once the teachers have arrived and not reset; a failed request leaves it false.
    bool _listLoaded = false;
    std::function<void()> _addedHandler;
};

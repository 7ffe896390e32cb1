// The recently chosen courses tab of the course choice: a list of courses to tick.
#pragma once

#include "ui/TableView.h"
#include "ui/ViewController.h"

#include <QPointer>

// Shows a plain table of courses and acts as its own data source and delegate. The courses come
// from one request, and the ticks are kept apart from them, so the owner can collect the ticked
// records without going through the rows.
class RecentSelectCourseVC final : public ui::ViewController,
                                   public ui::TableViewDataSource,
                                   public ui::TableViewDelegate {
    Q_OBJECT
public:
    static inline const QString kFailed = QStringLiteral("获取最近选课列表失败：%@");
    // Passed to tickKey as the tab name, which keeps a course without an id apart from one in the
    // same row of another tab.
    static inline const QString kTabKey = QStringLiteral("recent");
    static constexpr double kRowHeight = 50;

    explicit RecentSelectCourseVC(QObject *parent = nullptr);
    ~RecentSelectCourseVC() override;

    ui::TableView *tableView() const { return _tableView; }
    // Null until the first successful load.
    sys::ArrayPtr courseArray() const { return _courseArray; }
    // Tick key to the ticked course record.
    sys::DictionaryPtr dicCourseSelected();

    int numberOfRowsInSection(ui::TableView *, int) override;
    ui::TableViewCell *cellForRowAtIndexPath(
        ui::TableView *table, const ui::IndexPath &ip) override;
    double heightForRowAtIndexPath(ui::TableView *, const ui::IndexPath &) override
    {
        return kRowHeight;
    }
    double heightForHeaderInSection(ui::TableView *, int) override { return 1; }
    double heightForFooterInSection(ui::TableView *, int) override { return 1; }
    void didSelectRowAtIndexPath(ui::TableView *table, const ui::IndexPath &ip) override;

protected:
    void viewDidLoad() override;
    void viewDidLayoutSubviews() override;

private:
    QPointer<ui::TableView> _tableView;
    // Replaced as a whole by the answer; row numbers index straight into it.
    sys::ArrayPtr _courseArray;
    // Null until dicCourseSelected() is first called, so read it through that method.
    sys::DictionaryPtr _dicCourseSelected;
};

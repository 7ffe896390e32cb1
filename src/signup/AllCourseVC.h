// The all-courses tab of the course choice: the institution's courses grouped by the pinyin the
// server gives, with a side index and a search by name.
#pragma once

#include "kit/SearchBaseViewController.h"
#include "signup/SearchSignUpCourseHeper.h"
#include "ui/TableView.h"

#include <QPointer>

class AllCourseVC final : public SearchBaseViewController,
                          public ui::TableViewDataSource,
                          public ui::TableViewDelegate {
    Q_OBJECT
public:
    static inline const QString kFailed = QStringLiteral("获取全部课程列表失败：%@");
    static inline const QString kPlaceholder = QStringLiteral("搜索课程名称");
    static inline const QString kTabKey = QStringLiteral("all");
    static constexpr double kRowHeight = 50;
    static constexpr double kSectionHeaderHeight = 30;

    explicit AllCourseVC(QObject *parent = nullptr);
    ~AllCourseVC() override;

    ui::TableView *baTableView() const { return _baTableView; }
    sys::ArrayPtr courseArray() const { return _courseArray; }
    sys::DictionaryPtr dicCourseSelected();
    sys::DictionaryPtr headDic() const { return _headDic; }
    QStringList titles() const { return _titles; }
    QStringList courseNameArray() const { return _courseNameArray; }
    SearchSignUpCourseHeper *searchCourseHelper() const { return _helper; }

    void setCourseArray(const sys::ArrayPtr &courses);
    void updateTitles();
    // Titles with "png" first, "#" last, the rest in the locale's order.
    [[nodiscard]] static QStringList sortedTitles(QStringList titles);
    // Every course whose name holds the text, both lower-cased, in list order; none for "".
    QList<sys::Value> searchListWithStr(const QString &text) override;
    void searchDisplayControllerDidEndSearch(ui::SearchDisplayController *controller) override;
    // Ticks a course picked from the search; a ticked one stays ticked.
    void selectSearchResult(const sys::Value &course);

    int numberOfSectionsInTableView(ui::TableView *) override { return int(_titles.size()); }
    int numberOfRowsInSection(ui::TableView *, int section) override;
    ui::TableViewCell *cellForRowAtIndexPath(
        ui::TableView *table, const ui::IndexPath &ip) override;
    QStringList sectionIndexTitlesForTableView(ui::TableView *) override { return _titles; }
    int sectionForSectionIndexTitle(ui::TableView *, const QString &, int index) override
    {
        return index;
    }
    double heightForRowAtIndexPath(ui::TableView *, const ui::IndexPath &) override
    {
        return kRowHeight;
    }
    double heightForHeaderInSection(ui::TableView *, int) override { return kSectionHeaderHeight; }
    ui::View *viewForHeaderInSection(ui::TableView *table, int section) override;
    double heightForFooterInSection(ui::TableView *, int) override { return 0.1; }
    void didSelectRowAtIndexPath(ui::TableView *table, const ui::IndexPath &ip) override;

protected:
    void viewDidLoad() override;
    void viewDidLayoutSubviews() override;
    void viewDidAppearFirstHandle() override;
    void viewDidAppearSecondHandle() override;

private:
    sys::Value courseAt(const ui::IndexPath &ip) const;
    qsizetype positionOf(const sys::Value &course) const;
    void toggle(const sys::Value &course);
    void prepareSearchBar();

    QPointer<ui::TableView> _baTableView;
    QPointer<SearchSignUpCourseHeper> _helper;
    sys::ArrayPtr _courseArray;
    sys::DictionaryPtr _dicCourseSelected;
    sys::DictionaryPtr _headDic;
    QStringList _titles;
    QStringList _courseNameArray;
};

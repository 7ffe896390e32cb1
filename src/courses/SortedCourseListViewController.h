// The base of the class-course and type-4 lists: a course list with a sort bar over the table,
// an optional bottom bar, and the course-name search over the navigation bar whose results are
// course rows. Every change of sort, filter, segment or search text reloads the first page.
#pragma once

#include "courses/CourseBaseViewController.h"
#include "courses/SearchCourseHelper.h"

#include "kit/ZQSearchDisplayController.h"

#include "ui/SearchDisplayController.h"

#include <QPointer>

class CourseAllList;
namespace ui {
class ImageView;
class Label;
}  // namespace ui

class SortedCourseListViewController : public CourseBaseViewController,
                                       public ui::SearchDisplayDelegate {
    Q_OBJECT
public:
    static inline const QString kSettingsName = QStringLiteral("全部课程");
    static inline const QString kSearchImage = QStringLiteral("ic_search_gray");
    static inline const QString kSortImage = QStringLiteral("ic_qiehuan");
    static inline const QString kSearchPlaceholder = QStringLiteral("请输入课程名称");
    static inline const QString kStartTimeTitle = QStringLiteral("开课时间");
    static inline const QString kEnrollTitle = QStringLiteral("报名人数");
    static constexpr double kSortBarHeight = 40;
    static constexpr double kBottomBarHeight = 45;

    explicit SortedCourseListViewController(QObject *parent = nullptr);
    ~SortedCourseListViewController() override;

    QString listDataClassName() const override;
    QString viewSettingsPlistName() const override { return kSettingsName; }
    void finishLoading() override;
    double heightForHeaderInSection(ui::TableView *table, int section) override;

    CourseAllList *courseList();
    // Asks for the first page again with the list's current values. A page still on its way
    // was asked for with the values before the change, so it is dropped, not waited for.
    void reloadList();

    void searchCourseAction();
    // A non-empty text becomes the list's key and reloads; an empty one changes nothing.
    void searchListWithStr(const QString &text);
    // Closes the search as the cancel button does.
    void endSearch();
    bool isShowSearchBar() const { return _isShowSearchBar; }
    ZQSearchDisplayController *searchController() const { return _searchController; }
    SearchCourseHelper *searchHelper() const { return _searchHelper; }

    bool shouldReloadTableForSearchString(
        ui::SearchDisplayController *controller, const QString &text) override;
    void searchDisplayControllerDidEndSearch(ui::SearchDisplayController *controller) override;

protected:
    void viewDidLoad() override;
    void viewDidLayoutSubviews() override;

    // The type-4 list ends the search before its left button acts; the class-course list
    // keeps it open.
    virtual bool endsSearchBeforeLeftAction() const = 0;
    // The search bar opens (true) or closes (false), before the list reloads for it.
    virtual void searchShown(bool) { }

    // A sort-bar item: its caption and indicator, the whole item taking the tap.
    struct SortItem {
        ui::View *view = nullptr;
        ui::Label *label = nullptr;
        ui::ImageView *imageView = nullptr;
    };
    SortItem addSortItem(const QString &title, const QString &imageName, std::function<void()> tap);
    // The item's caption in orange, every other item's in the usual colour: the order the
    // list is in.
    void markActiveSort(const SortItem &item);
    ui::View *sortBar() const { return _sortBar; }
    // Made on first use; the table then stops above it.
    ui::View *bottomBar();

private:
    ZQSearchDisplayController *makeSearchController();

    bool _isShowSearchBar = false;
    QPointer<ZQSearchDisplayController> _searchController;
    QPointer<SearchCourseHelper> _searchHelper;
    QPointer<ui::View> _sortBar;
    QPointer<ui::View> _bottomBar;
    QList<QPointer<ui::View>> _sortItems;
};

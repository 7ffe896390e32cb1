// The institution's recommended teachers in home-page order, shown under the teachers screen's
// "机构推荐" segment: remove a teacher, move one up or down (the whole order is sent at once),
// open a teacher's page, and add teachers through the picker up to the limit.
#pragma once

#include "framework/ErrorCell.h"
#include "framework/NoDataCell.h"
#include "framework/NoDataView.h"
#include "framework/ZQListDataViewController.h"

#include "ui/Button.h"

#include <QPointer>

class ZQObjectButton;

class RecommendTeacherViewController : public ZQListDataViewController {
    Q_OBJECT
public:
    static inline const QString kListClassName = QStringLiteral("TeacherRecommendList");
    static inline const QString kSettingsName = QStringLiteral("推荐老师");
    static inline const QString kTitle = QStringLiteral("老师");
    static inline const QString kDoneTitle = QStringLiteral("完成");
    static inline const QString kAddButtonTitle = QStringLiteral("添加推荐老师");
    static inline const QString kEmptyText
        = QStringLiteral("您还没有推荐老师至机构主页，马上推荐吧！~");
    static inline const QString kEmptyButtonTitle = QStringLiteral("推荐老师");
    static inline const QString kAddImage = QStringLiteral("ic_add_orange.png");
    static inline const QString kSortedText = QStringLiteral("排序成功");
    static inline const QString kIdKey = QStringLiteral("id");
    static inline const QString kUserIdKey = QStringLiteral("user_id");
    static inline const QString kTeacherUrlKey = QStringLiteral("teacherUrl");
    static inline const QString kHomeUrlKey = QStringLiteral("teacherHomepageUrl");
    static constexpr double kAddButtonHeight = 45;
    // The hints of this list sit this much higher than the default hint position.
    static constexpr double kHintYOffset = -150;

    explicit RecommendTeacherViewController(QObject *parent = nullptr);
    // The list and row classes chosen by name from the list settings.
    static void registerClasses();
    // Pushes the in-app web page with the address onto the screen's navigation stack.
    static void openTeacherPage(ui::ViewController *from, const QString &url);

    QString listDataClassName() const override { return kListClassName; }
    QString viewSettingsPlistName() const override { return kSettingsName; }
    void finishLoading() override;
    ui::TableViewCell::SelectionStyle cellSelectionStyle(const ui::IndexPath &ip) override;
    double heightForHeaderInSection(ui::TableView *table, int section) override;
    ui::TableViewCell *cellForRowAtIndexPath(
        ui::TableView *table, const ui::IndexPath &ip) override;
    void didSelectRowAtIndexPath(ui::TableView *table, const ui::IndexPath &ip) override;

    void recommendTeacher();
    void delAction(ZQObjectButton *sender);
    void moveUpAction(ZQObjectButton *sender);
    void moveDownAction(ZQObjectButton *sender);
    void finishAction();
    void hideRecommonBtn(bool hide);

    ui::Button *recommendButton() const { return _recommendButton; }
    NoDataView *noDataView() const { return _noDataView; }

protected:
    void viewDidLoad() override;
    void viewDidLayoutSubviews() override;

private:
    // The rows as they stand; empty when the list holds none.
    sys::ArrayPtr rows();
    void moveRow(qint64 from, qint64 to);
    // After the picker's add: the list shown may have been asked for before the add was
    // answered, so it is asked for again while this screen is on show.
    void reloadAfterAdd();

    QPointer<ui::Button> _recommendButton;
    QPointer<NoDataView> _noDataView;
};

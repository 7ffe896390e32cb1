// The institution's recommended teachers in home-page order, shown under the teachers screen's
// "机构推荐" segment: remove a teacher, move one up or down (the whole order is sent at once),
// open a teacher's page, and add teachers through the picker up to the limit.
#pragma once

#include "framework/RecommendListViewController.h"

class RecommendTeacherViewController : public RecommendListViewController {
    Q_OBJECT
public:
    static inline const QString kListClassName = QStringLiteral("TeacherRecommendList");
    static inline const QString kSettingsName = QStringLiteral("推荐老师");
    static inline const QString kTitle = QStringLiteral("老师");
    // The row keys: the picker leaves out the recommended by their "user_id"; a row opens
    // the teacher's page, or the home page for accounts off the white list.
    static inline const QString kUserIdKey = QStringLiteral("user_id");
    static inline const QString kTeacherUrlKey = QStringLiteral("teacherUrl");
    static inline const QString kHomeUrlKey = QStringLiteral("teacherHomepageUrl");

    explicit RecommendTeacherViewController(QObject *parent = nullptr);
    // The list and row classes chosen by name from the list settings.
    static void registerClasses();
    // Pushes the in-app web page with the address onto the screen's navigation stack.
    static void openTeacherPage(ui::ViewController *from, const QString &url);

    QString listDataClassName() const override { return kListClassName; }
    QString viewSettingsPlistName() const override { return kSettingsName; }
    ui::TableViewCell::SelectionStyle cellSelectionStyle(const ui::IndexPath &ip) override;
    ui::TableViewCell *cellForRowAtIndexPath(
        ui::TableView *table, const ui::IndexPath &ip) override;
    void didSelectRowAtIndexPath(ui::TableView *table, const ui::IndexPath &ip) override;

    void recommendTeacher();
    void addRecommendation() override { recommendTeacher(); }
    void hideRecommonBtn(bool hide) { hideRecommendButton(hide); }

protected:
    void viewDidLoad() override;

private:
    // After the picker's add: the list shown may have been asked for before the add was
    // answered, so it is asked for again while this screen is on show.
    void reloadAfterAdd();
};

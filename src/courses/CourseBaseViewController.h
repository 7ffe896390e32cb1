// The base of the course lists: each row is a CourseCell whose tap opens the course's page and
// whose action bar opens the students page, the course's QR card and a menu to recommend the
// course on the home page (or take it back), share it, or file it under a category.
// Every action works on the course captured when its button was tapped, not on what the
// (reused) row shows by the time the menu or sheet answers.
#pragma once

#include "courses/PopMenuView.h"
#include "courses/SelCategoryViewController.h"

#include "framework/ErrorCell.h"
#include "framework/NoDataCell.h"
#include "framework/QRCodeView.h"
#include "framework/ZQListDataViewController.h"
#include "framework/ZQObjectButton.h"
#include "kit/CustomActionSheet.h"

#include "sys/Error.h"

#include <QPointer>

class CourseBaseViewController : public ZQListDataViewController, public PopMenuViewDelegate {
    Q_OBJECT
public:
    static inline const QString kQRTip = QStringLiteral("扫一扫上面的二维码，查看课程详情");
    static inline const QString kRecommendTitle = QStringLiteral("推荐");
    static inline const QString kCancelRecommendTitle = QStringLiteral("取消推荐");
    static inline const QString kShareTitle = QStringLiteral("分享");
    static inline const QString kCategoryTitle = QStringLiteral("分类至");
    static inline const QString kLimitHintFormat
        = QStringLiteral("推荐课程数量已达最大数量限制%ld个");
    static inline const QString kMaxCountKey = QStringLiteral("courseRecommendMaxCount");
    static constexpr qint64 kDefaultMaxCount = 10;
    // The limit hint sits this much higher than the usual hint position.
    static constexpr double kHintYOffset = -150;
    // The menu's anchor: this far below the top of the tapped button's row.
    static constexpr double kMenuAnchorY = 95;
    static constexpr double kQRFadeSeconds = 0.3;
    enum MenuRow : qint64 { RecommendRow = 0, ShareRow = 1, CategoryRow = 2 };

    explicit CourseBaseViewController(QObject *parent = nullptr);
    ~CourseBaseViewController() override;

    // The online value, or 10 when it is missing or below 1.
    static qint64 recommendMaxCount();
    // The course type of a row for decisions: 2 when the row has none.
    static qint64 courseTypeOf(const sys::Value &course);

    ui::TableViewCell *cellForRowAtIndexPath(
        ui::TableView *table, const ui::IndexPath &ip) override;
    void didSelectRowAtIndexPath(ui::TableView *table, const ui::IndexPath &ip) override;

    void viewCourseDetail(const sys::Value &course);
    void leftButtonAction(ZQObjectButton *sender);
    void midButtonAction(ZQObjectButton *sender);
    void rightButtonAction(ZQObjectButton *sender);
    void didSelectedRowAtIndex(qint64 index) override;

    void recommendCourse();
    void cancelRecommendCourse();
    void shareCourse();
    // Slides up the category picker with the course's current category.
    void selectCategory();
    // The picker's confirmation: files the captured course under the category ("id") and
    // reloads once the server has filed it; a nil category changes nothing. The sheet closes
    // either way.
    void categorySelected(const sys::Value &category);
    // The picker's add row: the sheet closes and the create screen opens; the course goes into
    // the category it creates.
    void addCategoryFromSheet();
    // Files the course and reloads the list once the server has answered: the list and the
    // change travel on separate connections, so a reload sent at once may be served first and
    // show the course still in its old category. A failure shows its toast and reloads nothing.
    void relateCourse(
        const QString &courseId, const QString &categoryId, const QString &courseType);

    ZQObjectButton *theClickedButton() const { return _theClickedButton; }
    // The course of the button tapped last, as it was at the tap.
    sys::Value clickedCourse() const { return _clickedCourse; }
    QRCodeView *QRView() const { return _QRView; }
    PopMenuView *popMenu() const { return _popMenu; }
    // The category picker while its sheet is open.
    SelCategoryViewController *vcSelCategory() const { return _vcSelCategory; }
    CustomActionSheet *categorySheet() const { return _categorySheet; }

protected:
    void viewDidAppear(bool animated) override;

private:
    void remember(ZQObjectButton *sender);
    void pushWebPage(const QString &url);
    void showError(const sys::Error &error);
    void closeCategorySheet();

    QPointer<ZQObjectButton> _theClickedButton;
    sys::Value _clickedCourse;
    QPointer<QRCodeView> _QRView;
    QPointer<PopMenuView> _popMenu;
    QPointer<SelCategoryViewController> _vcSelCategory;
    QPointer<CustomActionSheet> _categorySheet;
};

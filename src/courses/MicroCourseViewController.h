// The courses of type 4, split by the title's segment into those on sale and those taken down,
// sorted by start time or enrolment, searchable by name, with buttons that open the course
// creation page and the page of all course QR codes.
#pragma once

#include "courses/SortedCourseListViewController.h"

#include "kit/ZQSegmentedControl.h"
#include "ui/Button.h"

#include <QPointer>

class MicroCourseViewController : public SortedCourseListViewController {
    Q_OBJECT
public:
    static inline const QString kClassName = QStringLiteral("MicroCourseViewController");
    // The course screen's row of this title is always hidden: the debug test panel opens it.
    static inline const QString kTestPanelTitle = QStringLiteral("微课");
    static inline const QString kOnSaleTitle = QStringLiteral("招生中");
    static inline const QString kOffShelfTitle = QStringLiteral("已下架");
    static inline const QString kAddCourseTitle = QStringLiteral("添加课程");
    static inline const QString kShowQRsTitle = QStringLiteral("课程二维码");
    static inline const QString kStartTimeImage = QStringLiteral("ic_qiehuan.png");
    static constexpr double kSegmentWidth = 160;

    explicit MicroCourseViewController(QObject *parent = nullptr);

    // Made on first use.
    ZQSegmentedControl *segment();
    void segmentSelectedChanged();
    void startTimeSortAction();
    void enrollSortAction();
    void addCourseAction();
    void showQRs();

    bool ascendOrderStartTime() const { return _ascendOrderStartTime; }
    ui::View *startTimeView() const { return _startTime.view; }
    ui::View *enrollView() const { return _enroll.view; }
    ui::ImageView *addTimeSortImgView() const { return _startTime.imageView; }
    ui::ImageView *enrollSortImgView() const { return _enroll.imageView; }
    ui::Button *addCourseButton() const { return _addCourseButton; }
    ui::Button *showQRsButton() const { return _showQRsButton; }

protected:
    void viewDidLoad() override;
    void viewDidLayoutSubviews() override;
    bool endsSearchBeforeLeftAction() const override { return true; }

private:
    // The page opens only inside the tab bar, whose screens are the app's own.
    void openPage(const QString &url);

    bool _ascendOrderStartTime = false;
    QPointer<ZQSegmentedControl> _segment;
    SortItem _startTime;
    SortItem _enroll;
    QPointer<ui::Button> _addCourseButton;
    QPointer<ui::Button> _showQRsButton;
};

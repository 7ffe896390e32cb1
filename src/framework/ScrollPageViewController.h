// The base screen of content split into pages swiped sideways: each page is a screen of its own,
// side by side in one horizontally paging scroll view under an optional segment bar. Only the
// pages under the visible area keep their views in the container. Configured through `data`:
// "controllers" (pages, see pageValue), "titles" and "selected".
#pragma once

#include "framework/BaseViewController.h"
#include "framework/SegmentView.h"

#include "sys/Value.h"
#include "ui/ScrollView.h"

#include <QPointer>

// What a page may answer: called when its view is attached during a scroll.
class ScrollPageChangeProtocol {
public:
    virtual ~ScrollPageChangeProtocol() = default;
    virtual void viewPageChanged() = 0;
};

class ScrollPageViewController : public BaseViewController,
                                 public ui::ScrollViewDelegate,
                                 public SegmentViewDelegate {
    Q_OBJECT
public:
    static inline const QString kControllersKey = QStringLiteral("controllers");
    static inline const QString kTitlesKey = QStringLiteral("titles");
    static inline const QString kSelectedKey = QStringLiteral("selected");

    explicit ScrollPageViewController(QObject *parent = nullptr);
    ~ScrollPageViewController() override;

    // A page as an element of data["controllers"]. A page nobody took over is deleted with the
    // last copy of its value; the page screen takes over the pages it loads.
    static sys::Value pageValue(ui::ViewController *page);
    static ui::ViewController *pageFromValue(const sys::Value &value);

    // Supplied by a layout or a derived screen before the view loads.
    ui::ScrollView *container() const { return _container; }
    void setContainer(ui::ScrollView *container) { _container = container; }
    SegmentView *segment() const { return _segment; }
    void setSegment(SegmentView *segment) { _segment = segment; }

    quint64 currentSelectedIndex() const { return _currentSelectedIndex; }
    // Also written into data["selected"].
    void setCurrentSelectedIndex(quint64 index);
    void switchToIndex(quint64 index);
    void SegmentChanged(SegmentView *segment) override;
    void SegmentChangedWithIndex(qint32 index);
    QList<ui::ViewController *> getControllers() const;
    QStringList titles() const { return _titles; }

    void scrollViewDidScroll(ui::ScrollView *scroll) override;
    void scrollViewDidEndDragging(ui::ScrollView *scroll, bool decelerate) override;
    void scrollViewDidEndDecelerating(ui::ScrollView *scroll) override;
    void scrollViewDidEndScrollingAnimation(ui::ScrollView *scroll) override;

protected:
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewDidAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;
    void viewDidDisappear(bool animated) override;
    // Pages get their appearance from this screen's steps only.
    QList<ui::ViewController *> childrenForAppearance() const override { return {}; }

private:
    double pageWidth() const;
    ui::Rect pageRect(int index) const;
    void pageIndices(int *leftPage, int *rightPage) const;
    void attachPage(int index);
    void placeCurrentPage();
    void scrollStopped();
    ui::ViewController *currentPage() const;

    QList<QPointer<ui::ViewController>> _controllers;
    QStringList _titles;
    bool _appeared = false;
    QPointer<ui::ScrollView> _container;
    QPointer<SegmentView> _segment;
    quint64 _currentSelectedIndex = 0;
};

// A base screen that holds several child screens and shows one at a time, switched by a
// segmented control in the navigation bar or, when a subclass answers no to isSegment, by a
// title menu: the title with a down arrow opening a popover list of the other children.
#pragma once

#include "framework/BaseViewController.h"
#include "kit/XXYPoPoverView.h"
#include "kit/ZQSegmentedControl.h"

#include <QList>
#include <QPointer>

class SwitchViewControllerDelegate {
public:
    virtual ~SwitchViewControllerDelegate() = default;
    virtual void switchToIndex(qint64 index) = 0;
};

class SwitchContainerViewController : public BaseViewController,
                                      public XXYPoPoverViewDelegate,
                                      public SwitchViewControllerDelegate {
    Q_OBJECT
public:
    static constexpr int kPopoverTag = 405;
    static inline const QString kArrowImageName = QStringLiteral("icon_arrow_down.png");
    static inline const QString kPopoverImageName = QStringLiteral("bg_assess.png");

    explicit SwitchContainerViewController(QObject *parent = nullptr);
    ~SwitchContainerViewController() override;

    bool isViewLoad() const { return _isViewLoad; }
    qint64 currrentIndex() const { return _currrentIndex; }
    QList<ui::ViewController *> switchViewControllers() const;
    // Stores the children and adds each as a child of the container.
    void setSwitchViewControllers(const QList<ui::ViewController *> &controllers);
    ZQSegmentedControl *segment() const { return _segment; }
    ui::ViewController *currentViewController() const { return _currentViewController; }
    qint64 newIndex() const { return _newIndex; }
    void setNewIndex(qint64 index) { _newIndex = index; }

    // Yes: segment mode; a subclass answers no for the title menu.
    virtual bool isSegment() const { return true; }
    void switchToIndex(qint64 index) override;
    // Called after each switch; empty here.
    virtual void switchFinish() { }
    void segmentChange(ui::Control *control);
    void showNavWeeksView();
    void selectCellTypeid(int row, XXYPoPoverView *view) override;

protected:
    void viewDidLoad() override;

private:
    bool _isViewLoad = false;
    qint64 _currrentIndex = 0;
    QList<QPointer<ui::ViewController>> _switchViewControllers;
    QPointer<ZQSegmentedControl> _segment;
    QPointer<ui::ViewController> _currentViewController;
    qint64 _newIndex = 0;
};

// A screen that shows one child at a time in a view of its own and times that child's
// appearance itself: the base of the navigation and tab containers.
#pragma once

#include "ui/ViewController.h"

namespace ui {

class ContainerViewController : public ViewController {
    Q_OBJECT
public:
    explicit ContainerViewController(QObject *parent = nullptr);

protected:
    // Makes the container's view (full screen, white, resized with its window) and installs it;
    // each layout pass of that view lays the container out.
    View *loadContainerView();
    virtual void layoutContent() = 0;

    // The shown child appears and disappears with the container, except while the container's
    // own transition times it by hand.
    void viewWillAppear(bool animated) override;
    void viewDidAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;
    void viewDidDisappear(bool animated) override;
    QList<ViewController *> childrenForAppearance() const override;

    QPointer<ViewController> _shown;

private:
    friend class ContainerView;
};

}  // namespace ui

/*
 * Ties a container's view and its one shown child together. Layout passes of the view call back
 * into the container's layoutContent(), and the container's own appearance callbacks are passed on
 * to the child. During a transition the container runs itself, nothing is passed on.
 */
#include "ui/ContainerViewController.h"

#include "ui/View.h"

namespace ui {

// The view of a container: its layout passes lay out the container's bar and shown child.
class ContainerView : public View {
public:
    explicit ContainerView(ContainerViewController *container) : _container(container) { }
    void layoutSubviews() override
    {
        if (_container)
            _container->layoutContent();
    }

private:
    // The view may outlive its controller; layout passes then do nothing.
    QPointer<ContainerViewController> _container;
};

ContainerViewController::ContainerViewController(QObject *parent) : ViewController(parent) { }

View *ContainerViewController::loadContainerView()
{
    auto *v = new ContainerView(this);
    v->setFrame(Rect(0, 0, 375, 667));
    v->setBackgroundColor(Color::whiteColor());
    v->setAutoresizingMask(View::kFlexibleWidth | View::kFlexibleHeight);
    setView(v);
    return v;
}

QList<ViewController *> ContainerViewController::childrenForAppearance() const
{
    // Lists no child, because the overrides below time _shown themselves.
    return {};
}

void ContainerViewController::viewWillAppear(bool animated)
{
    // Opens the transition that viewDidAppear() closes, so _shown and runsOwnTransition() should
    // not change between the two.
    if (_shown && !runsOwnTransition())
        _shown->beginAppearanceTransition(true, animated);
}

void ContainerViewController::viewDidAppear(bool animated)
{
    Q_UNUSED(animated);
    if (_shown && !runsOwnTransition())
        _shown->endAppearanceTransition();
}

void ContainerViewController::viewWillDisappear(bool animated)
{
    if (_shown && !runsOwnTransition())
        _shown->beginAppearanceTransition(false, animated);
}

void ContainerViewController::viewDidDisappear(bool animated)
{
    Q_UNUSED(animated);
    if (_shown && !runsOwnTransition())
        _shown->endAppearanceTransition();
}

}  // namespace ui

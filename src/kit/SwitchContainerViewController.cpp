/*
 * Shows one child screen at a time by swapping views inside the container's own view. Both ways of
 * choosing, the segmented control through segmentChange and the popover through selectCellTypeid,
 * end in switchToIndex, which records the index, swaps the views and calls switchFinish. Before
 * the view loads, only the index is recorded, and viewDidLoad applies it later. Children are held
 * by QPointer, so one that is destroyed elsewhere reads as null.
 */
#include "kit/SwitchContainerViewController.h"

#include "kit/ZQSegmentedControl.h"

#include "ui/Application.h"
#include "ui/NavigationItem.h"
#include "ui/Window.h"

SwitchContainerViewController::SwitchContainerViewController(QObject *parent)
    : BaseViewController(parent)
{ }

SwitchContainerViewController::~SwitchContainerViewController() = default;

QList<ui::ViewController *> SwitchContainerViewController::switchViewControllers() const
{
    QList<ui::ViewController *> out;
    for (const auto &c : _switchViewControllers)
        out.append(c.data());
    return out;
}

void SwitchContainerViewController::setSwitchViewControllers(
    const QList<ui::ViewController *> &controllers)
{
    _switchViewControllers.clear();
    for (ui::ViewController *c : controllers) {
        // Null entries are kept so that positions in the list still match segment and switch
        // indexes.
        _switchViewControllers.append(c);
        if (c)
            addChildViewController(c);
    }
}

void SwitchContainerViewController::viewDidLoad()
{
    BaseViewController::viewDidLoad();
    // Must be set before switchToIndex is called below, which otherwise returns before showing a
    // child.
    _isViewLoad = true;
    if (isSegment()) {
        QStringList titles;
        for (const auto &c : _switchViewControllers)
            titles.append(c ? c->title() : QString());
        _segment = new ZQSegmentedControl(titles);
        _segment->setTitleFont(ui::Font::system(15));
        _segment->setTintColor(ui::Color::rgba(1, 0.5, 0, 1));
        navigationItem()->setTitleView(_segment);
        _segment->addTarget(
            this, [this](ui::Control *c) { segmentChange(c); }, ui::Control::kValueChanged);
        _segment->setSelectedSegmentIndex(0);
        switchToIndex(_currrentIndex);
        return;
    }
    // Runs before the title button is built, because in menu mode it sets the container's title to
    // the child's, and title() is read next.
    switchToIndex(_currrentIndex);
    setUpTitleTopButtonView(title(), kArrowImageName, [this](QObject *) { showNavWeeksView(); });
}

void SwitchContainerViewController::segmentChange(ui::Control *control)
{
    if (auto *segment = qobject_cast<ui::SegmentedControl *>(control))
        switchToIndex(segment->selectedSegmentIndex());
}

void SwitchContainerViewController::switchToIndex(qint64 index)
{
    // Keeps the control in step when the switch came from code; after a tap the indexes already
    // agree and nothing is set.
    if (_segment && _segment->selectedSegmentIndex() != index)
        _segment->setSelectedSegmentIndex(int(index));
    _currrentIndex = index;
    if (!_isViewLoad)
        return;
    if (index >= 0 && index < _switchViewControllers.size()) {
        ui::ViewController *child = _switchViewControllers[int(index)];
        // Choosing the child already shown ends here, so switchFinish is not called for it.
        if (child && child == _currentViewController)
            return;
        if (child) {
            ui::View *container = view();
            ui::View *childView = child->view();
            childView->setFrame(container->bounds());
            container->addSubview(childView);
            childView->makeConstraints(
                [container](ui::layout::ConstraintMaker &m) { m.edges().equalTo(container); });
            child->didMoveToParentViewController(this);
            if (!isSegment())
                setTitle(child->title());
            // The old view goes only after the new one is in place. The old child merely leaves
            // the view tree here and stays in the list for a later switch.
            if (ui::ViewController *current = _currentViewController) {
                current->willMoveToParentViewController(nullptr);
                current->view()->removeFromSuperview();
            }
            _currentViewController = child;
        }
    }
    switchFinish();
}

void SwitchContainerViewController::showNavWeeksView()
{
    auto *popover = new XXYPoPoverView(view()->bounds());
    popover->setBgImageName(kPopoverImageName);
    popover->setTag(kPopoverTag);
    QStringList titles;
    for (const auto &c : _switchViewControllers)
        if (c != _currentViewController)
            titles.append(c ? c->title() : QString());
    popover->setTypeArray(titles);
    popover->setDelegate(this);
    popover->setPopverArrow(XXYPoPoverView::kArrowBelow);
    popover->showView(ui::Point(160, 55));
    ui::Window *window = nullptr;
    // The application delegate's window is preferred and the key window is the fallback; with
    // neither, the popover has no parent view to join and is deleted.
    if (ui::ApplicationDelegate *delegate = ui::Application::shared().delegate())
        window = delegate->window();
    if (!window)
        window = ui::Application::shared().keyWindow();
    if (window)
        window->addSubview(popover);
    else
        popover->deleteLater();
}

void SwitchContainerViewController::selectCellTypeid(int row, XXYPoPoverView *)
{
    if (row < 0)
        return;
    // The popover omits the current child, so rows from its position on are one short. With three
    // children and index 1 current, row 0 gives 0 and row 1 gives 2.
    switchToIndex(row >= _currrentIndex ? row + 1 : row);
    setUpTitleTopButtonView(title(), kArrowImageName, [this](QObject *) { showNavWeeksView(); });
}

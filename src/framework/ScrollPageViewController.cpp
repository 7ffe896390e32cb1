/*
 * Lays page screens side by side in a paging scroll view and keeps an optional segment bar in
 * step. viewDidLoad reads pages, titles and start index from the data dictionary; scrolling
 * attaches the pages in sight, and scrollStopped detaches the others, then records the index in
 * the dictionary and the segment. Scroll handling is ignored until viewWillAppear sets _appeared
 * and again after viewWillDisappear clears it. Page i starts at i times the container's width.
 */
#include "framework/ScrollPageViewController.h"

#include "ui/View.h"

#include <cmath>

namespace {

// A page screen carried in the data dictionary.
class ScrollPageValueObject final : public sys::Object {
public:
    explicit ScrollPageValueObject(ui::ViewController *page) : page(page) { }
    ~ScrollPageValueObject() override
    {
        // Nobody took the page over: it goes with its last reference.
        if (page && !page->parent())
            page->deleteLater();
    }
    QString className() const override { return QStringLiteral("UIViewController"); }
    // Weak, because a page taken over by a parent can be destroyed while this value still sits in
    // the dictionary; pageFromValue then gives null.
    QPointer<ui::ViewController> page;
};

}  // namespace

ScrollPageViewController::ScrollPageViewController(QObject *parent) : BaseViewController(parent)
{
    _controllers.reserve(10);
    _titles.reserve(10);
}

ScrollPageViewController::~ScrollPageViewController()
{
    // The container may outlive this screen and must not keep a dangling delegate; one set by
    // somebody else is left alone.
    if (_container && _container->delegate() == this)
        _container->setDelegate(nullptr);
    if (_segment && _segment->delegate() == this)
        _segment->setDelegate(nullptr);
}

sys::Value ScrollPageViewController::pageValue(ui::ViewController *page)
{
    return sys::Value(std::make_shared<ScrollPageValueObject>(page));
}

ui::ViewController *ScrollPageViewController::pageFromValue(const sys::Value &value)
{
    auto object = value.objectAs<ScrollPageValueObject>();
    return object ? object->page.data() : nullptr;
}

// Keeps the index in the field and in the data, because viewDidLoad reads it back from the data: a
// page chosen before the view exists is then the one shown first. The dictionary is replaced by a
// changed copy, so holders of the old one see no change.
void ScrollPageViewController::setCurrentSelectedIndex(quint64 index)
{
    _currentSelectedIndex = index;
    sys::DictionaryPtr old = data().dictionary();
    sys::DictionaryPtr copy = old ? old->mutableCopy() : sys::Dictionary::create();
    copy->set(kSelectedKey, sys::Value::unsignedInt(index));
    setData(sys::Value(copy));
}

void ScrollPageViewController::switchToIndex(quint64 index)
{
    if (index == _currentSelectedIndex)
        return;
    if (!isViewLoaded()) {
        setCurrentSelectedIndex(index);
        return;
    }
    if (_segment) {
        // The segment goes first, since SegmentChanged reads the index back from it to work out
        // the offset.
        _segment->setSelectedIndex(index, true);
        SegmentChanged(_segment);
    } else {
        SegmentChangedWithIndex(qint32(index));
    }
}

void ScrollPageViewController::SegmentChanged(SegmentView *segment)
{
    if (!_container || !segment)
        return;
    // Index 2 at a width of 320 gives an offset of 640. scrollStopped is called directly because
    // no drag ends here; it only detaches and records, while attaching is the work of
    // scrollViewDidScroll.
    _container->setContentOffset(ui::Point(double(segment->selectedIndex()) * pageWidth(), 0));
    scrollStopped();
}

void ScrollPageViewController::SegmentChangedWithIndex(qint32 index)
{
    if (!_container)
        return;
    _container->setContentOffset(ui::Point(double(index) * pageWidth(), 0));
    scrollStopped();
}

QList<ui::ViewController *> ScrollPageViewController::getControllers() const
{
    QList<ui::ViewController *> out;
    for (const auto &page : _controllers)
        out << page.data();
    return out;
}

double ScrollPageViewController::pageWidth() const
{
    return _container ? _container->frame().width() : 0;
}

ui::Rect ScrollPageViewController::pageRect(int index) const
{
    const double w = pageWidth();
    const double h = _container ? _container->frame().height() : 0;
    return ui::Rect(double(index) * w, 0, w, h);
}

void ScrollPageViewController::viewDidLoad()
{
    BaseViewController::viewDidLoad();
    _controllers.clear();
    _titles.clear();
    const sys::Value settings = data();
    // A negative index is raised to 0. One past the last page is kept, and currentPage answers
    // null for it.
    setCurrentSelectedIndex(quint64(std::max<qint64>(0, settings[kSelectedKey].toInt())));
    if (sys::ArrayPtr pages = settings[kControllersKey].array()) {
        for (const sys::Value &v : pages->items()) {
            ui::ViewController *page = pageFromValue(v);
            if (!page)
                continue;
            // The pages belong to this screen from now on.
            if (!page->parent())
                page->setParent(this);
            _controllers << page;
        }
    }
    if (sys::ArrayPtr titles = settings[kTitlesKey].array()) {
        for (const sys::Value &v : titles->items())
            _titles << v.toString();
    }
    if (_segment) {
        _segment->setTitles(_titles);
        _segment->setSelectedIndex(_currentSelectedIndex, true);
        _segment->setDelegate(this);
    }
    if (_container) {
        _container->setPagingEnabled(true);
        _container->setClipsToBounds(true);
        _container->setShowsHorizontalScrollIndicator(false);
        _container->setShowsVerticalScrollIndicator(false);
        _container->setScrollsToTop(false);
        _container->setBounces(true);
        // Three pages of 320 make a width of 960; the height of 1 leaves nothing to scroll
        // vertically.
        _container->setContentSize(ui::Size(double(_controllers.size()) * pageWidth(), 1));
        _container->setDelegate(this);
    }
}

ui::ViewController *ScrollPageViewController::currentPage() const
{
    if (_currentSelectedIndex >= quint64(_controllers.size()))
        return nullptr;
    return _controllers.at(int(_currentSelectedIndex));
}

void ScrollPageViewController::placeCurrentPage()
{
    ui::ViewController *page = currentPage();
    if (!page || !_container)
        return;
    ui::View *v = page->view();
    v->setFrame(pageRect(int(_currentSelectedIndex)));
    _container->addSubview(v);
}

void ScrollPageViewController::viewWillAppear(bool animated)
{
    BaseViewController::viewWillAppear(animated);
    // On a first appearance _appeared is still false, so scrollViewDidScroll ignores this jump and
    // the current page has to be placed by hand below.
    if (_container)
        _container->setContentOffset(ui::Point(double(_currentSelectedIndex) * pageWidth(), 0));
    if (ui::ViewController *page = currentPage()) {
        placeCurrentPage();
        // Left open here; viewDidAppear ends the transition.
        page->beginAppearanceTransition(true, animated);
    }
    _appeared = true;
}

void ScrollPageViewController::viewDidAppear(bool animated)
{
    BaseViewController::viewDidAppear(animated);
    if (ui::ViewController *page = currentPage()) {
        placeCurrentPage();
        // The current page may have changed since viewWillAppear; one whose transition was not
        // begun needs that before it can be ended.
        if (page->appearance() == Appearance::Disappeared)
            page->beginAppearanceTransition(true, animated);
        page->endAppearanceTransition();
    }
    // The container's width may have changed since viewDidLoad, so the size is worked out again.
    if (_container)
        _container->setContentSize(ui::Size(double(_controllers.size()) * pageWidth(), 1));
}

void ScrollPageViewController::viewWillDisappear(bool animated)
{
    BaseViewController::viewWillDisappear(animated);
    _appeared = false;
    for (const auto &page : _controllers) {
        // Goes through all attached pages, not just the current one, since two can be attached in
        // the middle of a swipe.
        if (page && page->isViewLoaded() && page->view()->superview()) {
            page->beginAppearanceTransition(false, animated);
            page->endAppearanceTransition();
        }
    }
}

void ScrollPageViewController::viewDidDisappear(bool animated)
{
    BaseViewController::viewDidDisappear(animated);
    if (ui::ViewController *page = currentPage()) {
        page->beginAppearanceTransition(false, animated);
        page->endAppearanceTransition();
    }
}

void ScrollPageViewController::pageIndices(int *leftPage, int *rightPage) const
{
    const double w = pageWidth();
    // Also covers a missing container, and keeps the divisions below from dividing by zero.
    if (w <= 0) {
        *leftPage = *rightPage = 0;
        return;
    }
    const double x = _container ? _container->contentOffset().x() : 0;
    const qint64 width = qint64(w);
    qint64 left = qint64(x);
    // The last visible point, hence the minus 1: with a width of 320, x = 320 gives 639 and so
    // page 1 on both sides, while x = 400 gives 719 and pages 1 and 2.
    qint64 right = qint64(x + w - 1);
    // Truncating division rounds towards zero; shifted first, negatives divide to the floor.
    if (left < 0)
        left = left - width + 1;
    // Pulled to x = -50 at a width of 320, left becomes -369 and divides to -1, which attachPage
    // refuses; right stays 269 and gives page 0.
    if (right < 0)
        right = right - width + 1;
    *leftPage = int(left / width);
    *rightPage = int(right / width);
}

void ScrollPageViewController::attachPage(int index)
{
    if (index < 0 || index >= _controllers.size() || !_container)
        return;
    ui::ViewController *page = _controllers.at(index);
    if (!page)
        return;
    // A page already attached only gets its frame again, so viewPageChanged is sent on a fresh
    // attach and not at every scroll step.
    if (page->isViewLoaded() && page->view()->superview()) {
        page->view()->setFrame(pageRect(index));
        return;
    }
    ui::View *v = page->view();
    v->setFrame(pageRect(index));
    _container->addSubview(v);
    if (auto *changes = dynamic_cast<ScrollPageChangeProtocol *>(page))
        changes->viewPageChanged();
}

void ScrollPageViewController::scrollViewDidScroll(ui::ScrollView *)
{
    if (!_appeared)
        return;
    int left = 0, right = 0;
    pageIndices(&left, &right);
    attachPage(left);
    if (right != left)
        attachPage(right);
}

void ScrollPageViewController::scrollStopped()
{
    if (!_appeared)
        return;
    int left = 0, right = 0;
    pageIndices(&left, &right);
    for (int i = 0; i < _controllers.size(); ++i) {
        ui::ViewController *page = _controllers.at(i);
        // isViewLoaded is asked before view(), so that a page never shown does not get its view
        // made just to be removed.
        if (i == left || i == right || !page || !page->isViewLoaded())
            continue;
        page->view()->removeFromSuperview();
    }
    const int n = int(_controllers.size());
    // With three pages, left = 1 gives 4 % 3 = 1. With no pages the remainder is skipped, as it
    // would divide by zero.
    const int index = n > 0 ? (n + left) % n : left;
    setCurrentSelectedIndex(quint64(std::max(0, index)));
    if (_segment)
        _segment->setSelectedIndex(_currentSelectedIndex, true);
}

void ScrollPageViewController::scrollViewDidEndDragging(ui::ScrollView *, bool decelerate)
{
    // When the scroll view goes on to decelerate, scrollViewDidEndDecelerating reports the stop
    // instead; handling it here too would detach pages while they still move.
    if (!decelerate)
        scrollStopped();
}

void ScrollPageViewController::scrollViewDidEndDecelerating(ui::ScrollView *)
{
    scrollStopped();
}

void ScrollPageViewController::scrollViewDidEndScrollingAnimation(ui::ScrollView *)
{
    scrollStopped();
}

/*
 * Lets the user tick courses in two tabs, recent and all, and hands the ticked ones over as order
 * lines on confirming. Each tab is a child controller that keeps its own dictionary of ticks, and
 * showTab only hides one view and shows the other, so ticks survive a change of tab. Confirming
 * merges the two dictionaries by key, turns each course into a line with courseLine, calls the
 * callback and leaves the screen.
 */
#include "signup/SelectCourseViewController.h"

#include "api/Amount.h"
#include "api/NSDictionaryJsonObject.h"
#include "framework/UIViewBorders.h"
#include "signup/AllCourseVC.h"
#include "signup/CourseInfoCell.h"
#include "signup/RecentSelectCourseVC.h"
#include "ui/Button.h"
#include "ui/Font.h"
#include "ui/Label.h"
#include "ui/NavigationController.h"

namespace {

const ui::Color kSelectCourseOrange = ui::Color::rgb(252, 126, 35);
// Space between the tab bar and the recent list; the all-course list starts directly under the
// bar.
constexpr double kSelectCourseRecentGap = 10;

}  // namespace

SelectCourseViewController::SelectCourseViewController(QObject *parent) : BaseViewController(parent)
{ }

SelectCourseViewController::~SelectCourseViewController() = default;

// Builds the tab on first call and returns the same one afterwards. The child is added to this
// controller before its view goes in, and told of its parent last.
RecentSelectCourseVC *SelectCourseViewController::vcRecentSelecteCourse()
{
    if (!_vcRecentSelecteCourse) {
        _vcRecentSelecteCourse = new RecentSelectCourseVC;
        addChildViewController(_vcRecentSelecteCourse);
        view()->addSubview(_vcRecentSelecteCourse->view());
        _vcRecentSelecteCourse->didMoveToParentViewController(this);
    }
    return _vcRecentSelecteCourse;
}

// Built on demand in the same way as the recent tab.
AllCourseVC *SelectCourseViewController::vcAllCourse()
{
    if (!_vcAllCourse) {
        _vcAllCourse = new AllCourseVC;
        addChildViewController(_vcAllCourse);
        view()->addSubview(_vcAllCourse->view());
        _vcAllCourse->didMoveToParentViewController(this);
    }
    return _vcAllCourse;
}

// Gives the key under which a tick is stored. A course with id "57" gets "57" in either tab, so
// both tabs mean the same course. Without an id, row 3 of the tab "recent" gets the marker
// character followed by "recent:3", which holds only while that row stays in place.
QString SelectCourseViewController::tickKey(
    const sys::Value &course, const QString &tab, qsizetype at)
{
    const QString id = NSDictionaryJsonObject::stringValueForKey(
        course, QStringLiteral("orgCourseId"), QString(""));
    // A leading character that no id text starts with keeps the two kinds of key apart.
    return id.isEmpty() ? QStringLiteral("\u0001%1:%2").arg(tab).arg(at) : id;
}

sys::Value SelectCourseViewController::courseLine(const sys::Value &course)
{
    const sys::DictionaryPtr record = course.dictionary();
    // Copied, so the added fields do not end up in the course record the tabs still hold. A value
    // that is no dictionary starts from an empty line.
    const sys::DictionaryPtr line = record ? record->mutableCopy() : sys::Dictionary::create();
    line->set(QStringLiteral("count"), qint64(1));
    line->set(QStringLiteral("discount"), qint64(100));
    line->set(QStringLiteral("preferential"), qint64(0));
    // A price that could not be read gives the line no amount: it shows "--" and is refused.
    const std::optional<sys::Decimal> price
        = Amount::strict(line->value(QStringLiteral("originPrice")));
    // With a count of 1 and no reduction the amount equals the original price: an originPrice of
    // 200 gives a payPrice of 200.
    if (price)
        line->set(QStringLiteral("payPrice"), price->toString());
    else
        line->remove(QStringLiteral("payPrice"));
    // The removal above matters when the record arrived with a payPrice of its own, which would
    // otherwise pass for a valid amount.
    return sys::Value(line);
}

void SelectCourseViewController::viewDidLoad()
{
    BaseViewController::viewDidLoad();
    setBackArrow();
    setTitle(kTitle);
    view()->setBackgroundColor(ui::Color::rgb(247, 247, 250));
    // A guarded pointer, so a button callback that runs after this screen is gone does nothing.
    QPointer<SelectCourseViewController> self(this);
    setRightString(
        [self](QObject *sender) {
            if (self)
                self->confirmAction(sender);
        },
        QStringLiteral("确定"));

    _topView = new ui::View(ui::Rect(), view());
    _topView->setBackgroundColor(ui::Color::whiteColor());
    // Both tab buttons share this setup and differ only in title and in the action the flag
    // selects.
    const auto makeTab = [this, self](const QString &title, bool recent) {
        auto *button = new ui::Button(ui::Button::Type::Custom, _topView);
        button->setTitle(title);
        button->titleLabel()->setFont(ui::Font::system(15));
        button->addTarget(
            this,
            [self, recent](ui::Control *sender) {
                if (!self)
                    return;
                if (recent)
                    self->recentCourseButtonAction(sender);
                else
                    self->allCourseButtonAction(sender);
            },
            ui::Control::kTouchUpInside);
        return button;
    };
    _recentCourseButton = makeTab(kRecentTitle, true);
    _allCourseButton = makeTab(kAllTitle, false);
    UIViewBorders::addRightBorderWithWidth(
        _recentCourseButton, 0.5, ui::Color::rgb(221, 221, 221), 0, 10, 10);
    // Comes last because showTab colours both buttons, which must exist by then.
    recentCourseButtonAction(_recentCourseButton);
}

void SelectCourseViewController::viewDidLayoutSubviews()
{
    BaseViewController::viewDidLayoutSubviews();
    const ui::Rect bounds = view()->bounds();
    const double half = bounds.width() / 2;
    _topView->setFrame(ui::Rect(0, 0, bounds.width(), kTopHeight));
    _recentCourseButton->setFrame(ui::Rect(0, 0, half, kTopHeight));
    // Takes the rest of the width after the first half, so the two buttons together fill the bar
    // exactly.
    _allCourseButton->setFrame(ui::Rect(half, 0, bounds.width() - half, kTopHeight));
    const double recentTop = kTopHeight + kSelectCourseRecentGap;
    // Layout checks the fields and not the getters, which would create the tabs as a side effect.
    // The height is held at 0 when the view is shorter than the bar and gap.
    if (_vcRecentSelecteCourse)
        _vcRecentSelecteCourse->view()->setFrame(
            ui::Rect(0, recentTop, bounds.width(), std::max(0.0, bounds.height() - recentTop)));
    if (_vcAllCourse)
        _vcAllCourse->view()->setFrame(
            ui::Rect(0, kTopHeight, bounds.width(), std::max(0.0, bounds.height() - kTopHeight)));
}

void SelectCourseViewController::showTab(bool recent)
{
    // Both tabs exist from the first showing, so both lists load at once.
    RecentSelectCourseVC *recentTab = vcRecentSelecteCourse();
    AllCourseVC *allTab = vcAllCourse();
    // Exactly one of the two views is visible after these two lines.
    recentTab->view()->setHidden(!recent);
    allTab->view()->setHidden(recent);
    _recentCourseButton->setTitleColor(recent ? kSelectCourseOrange : ui::Color::black());
    _allCourseButton->setTitleColor(recent ? ui::Color::black() : kSelectCourseOrange);
    // A tab just created has no frame from this screen yet; the layout pass gives it one.
    view()->setNeedsLayout();
}

void SelectCourseViewController::recentCourseButtonAction(QObject *)
{
    showTab(true);
}

void SelectCourseViewController::allCourseButtonAction(QObject *)
{
    showTab(false);
}

void SelectCourseViewController::confirmAction(QObject *)
{
    // Without a callback the ticks go nowhere and the button only closes the screen.
    if (_confirmAction) {
        // A course ticked in both tabs counts once, as the all-course tab has it.
        const sys::DictionaryPtr merged
            = vcRecentSelecteCourse()->dicCourseSelected()->mutableCopy();
        // Entries with an equal key replace those from the recent tab. The merge works on a copy,
        // so the recent tab's own ticks stay as they were.
        merged->addEntries(*vcAllCourse()->dicCourseSelected());
        // With nothing ticked the callback is not called, yet the screen still closes.
        if (!merged->isEmpty()) {
            for (const auto &[key, course] : merged->items())
                _seletedCourseArray.append(courseLine(course));
            _confirmAction(_seletedCourseArray);
        }
    }
    // Popped after the callback, so the receiver has the lines before this screen goes away.
    if (ui::NavigationController *nav = navigationController())
        nav->popViewController(true);
}

/*
 * Shows the countries' calling codes as a sectioned table and reports the tapped one to a
 * delegate. Each appearance requests the data, a dictionary from section title to an array of
 * countries. The answer is split into sorted titles and a list of models per title, and the table
 * is reloaded from these two. The table callbacks find a row through the title at the section's
 * position, so both must be rebuilt together before a reload.
 */
#include "shell/CountryMobileViewController.h"

#include "api/APIInstitutionWrapper.h"
#include "framework/NoRecordView.h"
#include "framework/ProgressHUDSimple.h"
#include "framework/UIColorQMConstant.h"
#include "shell/PhoneNumberTableViewCell.h"
#include "ui/NavigationController.h"

#include <algorithm>

CountryMobileViewControllerDelegate::~CountryMobileViewControllerDelegate() = default;

void CountryMobileViewControllerDelegate::changeTheCountryNumberLabel(const QStringList &) { }

CountryMobileViewController::CountryMobileViewController(QObject *parent)
    : BaseViewController(parent)
{ }

CountryMobileViewController::~CountryMobileViewController()
{
    // The table is null when the view never loaded. Otherwise it must forget this object, or it
    // could call into a destroyed controller.
    if (_countryTableView) {
        _countryTableView->setDataSource(nullptr);
        _countryTableView->setDelegate(nullptr);
    }
}

CountryMobileViewControllerDelegate *CountryMobileViewController::delegate() const
{
    // A cleared guard means the delegate was destroyed and the raw pointer dangles. A delegate
    // that is no QObject cannot be watched, so it has to outlive this screen or be reset.
    if (_delegateIsObject && !_delegateGuard)
        return nullptr;
    return _delegate;
}

void CountryMobileViewController::setDelegate(CountryMobileViewControllerDelegate *delegate)
{
    _delegate = delegate;
    _delegateGuard = dynamic_cast<QObject *>(delegate);
    // Remembered apart because a null guard alone cannot tell a destroyed QObject from a delegate
    // that never was one.
    _delegateIsObject = _delegateGuard != nullptr;
}

void CountryMobileViewController::pushOn(
    ui::NavigationController *nav, CountryMobileViewControllerDelegate *delegate)
{
    if (!nav)
        return;
    auto *list = new CountryMobileViewController();
    list->setDelegate(delegate);
    list->setHidesBottomBarWhenPushed(true);
    nav->pushViewController(list, true);
}

void CountryMobileViewController::viewDidLoad()
{
    BaseViewController::viewDidLoad();
    setUpView();
}

void CountryMobileViewController::setUpView()
{
    setBackArrow();
    setTitle(kTitle);
    _countryTableView = new ui::TableView(view()->bounds(), ui::TableView::Style::Plain, view());
    _countryTableView->setDataSource(this);
    _countryTableView->setDelegate(this);
    _countryTableView->setSectionIndexColor(UIColorQMConstant::zq_gray_500());
    _countryTableView->setSectionIndexBackgroundColor(ui::Color::clear());
    _countryTableView->setSeparatorStyle(ui::TableView::SeparatorStyle::None);
    _countryTableView->setBackgroundColor(ui::Color::clear());
    // The cast in cellForRowAtIndexPath relies on this identifier producing only this cell class.
    _countryTableView->registerCell(
        kCellIdentifier, [] { return new PhoneNumberTableViewCell(kCellIdentifier); });
}

void CountryMobileViewController::viewDidLayoutSubviews()
{
    BaseViewController::viewDidLayoutSubviews();
    if (_countryTableView)
        _countryTableView->setFrame(view()->bounds());
}

void CountryMobileViewController::viewWillAppear(bool animated)
{
    BaseViewController::viewWillAppear(animated);
    requestServer();
}

void CountryMobileViewController::requestServer()
{
    ProgressHUDSimple::showLoading(QString(), view());
    QPointer<CountryMobileViewController> self(this);
    APIInstitutionWrapper::getGlobalMobileSuccess(
        [self](const HTTPRequestPtr &, const sys::Value &data) {
            ProgressHUDSimple::closeLoadingView(self->view());
            // Data that is no dictionary leaves this null, which the next call shows as an empty
            // list.
            self->_resultDic = data.dictionary();
            self->handleDataToUpdateView();
        },
        // The list stays as it was: the user can still go back.
        [self](const HTTPRequestPtr &, const sys::Error &) {
            ProgressHUDSimple::closeLoadingView(self->view());
        },
        this);
}

void CountryMobileViewController::handleDataToUpdateView()
{
    // Cleared first, so a null result empties the table instead of keeping the earlier rows.
    _sectionArray.clear();
    _listDic.clear();
    if (_resultDic) {
        _sectionArray = _resultDic->keys();
        // Compares by character code, case-sensitively: "B", "#", "A" become "#", "A", "B".
        std::sort(_sectionArray.begin(), _sectionArray.end(),
            [](const QString &a, const QString &b) { return QString::compare(a, b) < 0; });
        for (const QString &key : std::as_const(_sectionArray))
            _listDic.insert(
                key, CountryMobileModel::initWithNSArrayDic(_resultDic->value(key).array()));
    }
    _countryTableView->reloadData();
    NoRecordView::hideRecordViewForView(view());
    // Sections decide, not rows: a dictionary whose arrays are all empty shows no message.
    if (_sectionArray.isEmpty())
        NoRecordView::showRecordViewAddedTo(view(), kEmptyMessage);
}

int CountryMobileViewController::numberOfSectionsInTableView(ui::TableView *)
{
    return int(_sectionArray.size());
}

int CountryMobileViewController::numberOfRowsInSection(ui::TableView *, int section)
{
    return int(_listDic.value(_sectionArray.value(section)).size());
}

ui::TableViewCell *CountryMobileViewController::cellForRowAtIndexPath(
    ui::TableView *tableView, const ui::IndexPath &indexPath)
{
    auto *cell = static_cast<PhoneNumberTableViewCell *>(
        tableView->dequeueReusableCell(kCellIdentifier, indexPath));
    cell->setData(_listDic.value(_sectionArray.value(indexPath.section)).value(indexPath.row));
    return cell;
}

QStringList CountryMobileViewController::sectionIndexTitlesForTableView(ui::TableView *)
{
    return _sectionArray;
}

// With five sections, index 7 gives 4. The inner max keeps the upper bound at 0 when there are no
// sections, since clamp needs its bounds in order.
int CountryMobileViewController::sectionForSectionIndexTitle(
    ui::TableView *, const QString &, int index)
{
    // The index shows the section titles themselves, so entry i is section i; a collation's
    // guess could land on another section or past the last one.
    return std::clamp(index, 0, std::max(0, int(_sectionArray.size()) - 1));
}

double CountryMobileViewController::heightForRowAtIndexPath(ui::TableView *, const ui::IndexPath &)
{
    return PhoneNumberTableViewCell::kHeight;
}

void CountryMobileViewController::didSelectRowAtIndexPath(
    ui::TableView *, const ui::IndexPath &indexPath)
{
    // The shared pointer keeps the model alive even if the pop below destroys the lists.
    const CountryMobileModelPtr model
        = _listDic.value(_sectionArray.value(indexPath.section)).value(indexPath.row);
    // Popping may destroy this controller, so the guard is checked before any member is used
    // again.
    QPointer<CountryMobileViewController> self(this);
    if (ui::NavigationController *nav = navigationController())
        nav->popViewController(true);
    if (!model || !self)
        return;
    // Receivers read the choice by position: calling code, index, country code.
    if (CountryMobileViewControllerDelegate *d = delegate())
        d->changeTheCountryNumberLabel({model->callCode, model->index, model->countryCode});
}

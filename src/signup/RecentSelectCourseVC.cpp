/*
 * Loads a list of courses once when the view loads and lets the user tick any number of them.
 * Ticks live in a dictionary beside the list, keyed by SelectCourseViewController::tickKey, so a
 * cell's image is worked out afresh whenever the cell is filled. The parent screen reads the same
 * dictionary when the user confirms.
 */
#include "signup/RecentSelectCourseVC.h"

#include "api/APIInstitutionWrapper.h"
#include "api/NSDictionaryJsonObject.h"
#include "api/NSErrorAPIResponse.h"
#include "framework/ProgressHUDSimple.h"
#include "framework/SimpleSelectCell.h"
#include "signup/SelectCourseViewController.h"
#include "sys/Format.h"
#include "ui/Image.h"
#include "ui/ImageView.h"
#include "ui/Label.h"

RecentSelectCourseVC::RecentSelectCourseVC(QObject *parent) : ui::ViewController(parent) { }

// The table is a child of the view and may outlive this part of the object, so it must stop
// calling back here first.
RecentSelectCourseVC::~RecentSelectCourseVC()
{
    if (_tableView) {
        _tableView->setDataSource(nullptr);
        _tableView->setDelegate(nullptr);
    }
}

// Made on first use, so callers get a dictionary even before any tick. It is the live one and not
// a copy: a change made through it changes the ticks.
sys::DictionaryPtr RecentSelectCourseVC::dicCourseSelected()
{
    if (!_dicCourseSelected)
        _dicCourseSelected = sys::Dictionary::create();
    return _dicCourseSelected;
}

void RecentSelectCourseVC::viewDidLoad()
{
    ui::ViewController::viewDidLoad();
    _tableView = new ui::TableView(view()->bounds(), ui::TableView::Style::Plain, view());
    _tableView->registerCell(SimpleSelectCell::kNibName, [] { return new SimpleSelectCell; });
    _tableView->setTableFooterView(new ui::View(ui::Rect()));
    _tableView->setDataSource(this);
    _tableView->setDelegate(this);

    QPointer<RecentSelectCourseVC> self(this);
    APIInstitutionWrapper::getOrgCourses(
        false,
        [self](const HTTPRequestPtr &, const sys::Value &data) {
            // Until this answer arrives the array is null and the table has no rows.
            self->_courseArray
                = NSDictionaryJsonObject::arrayValueForKey(data, QStringLiteral("courseInfos"));
            if (self->_tableView)
                self->_tableView->reloadData();
        },
        [self](const HTTPRequestPtr &, const sys::Error &error) {
            ProgressHUDSimple::showErrorThenHide(
                sys::format(kFailed, NSErrorAPIResponse::reason(error)), self->view(), self);
        },
        this);
}

void RecentSelectCourseVC::viewDidLayoutSubviews()
{
    ui::ViewController::viewDidLayoutSubviews();
    if (_tableView)
        _tableView->setFrame(view()->bounds());
}

int RecentSelectCourseVC::numberOfRowsInSection(ui::TableView *, int)
{
    return _courseArray ? int(_courseArray->count()) : 0;
}

ui::TableViewCell *RecentSelectCourseVC::cellForRowAtIndexPath(
    ui::TableView *table, const ui::IndexPath &ip)
{
    auto *cell = qobject_cast<SimpleSelectCell *>(
        table->dequeueReusableCell(SimpleSelectCell::kNibName, ip));
    const sys::Value course = _courseArray->at(ip.row);
    // The key must be built with the same tab and row as in the tap handler, or a ticked course
    // would show as unticked.
    const bool ticked = dicCourseSelected()->contains(
        SelectCourseViewController::tickKey(course, kTabKey, ip.row));
    cell->nameLbl()->setText(course["courseName"].toString(QString("")));
    cell->selectImageView()->setImage(ui::Image::named(
        ticked ? SimpleSelectCell::kSelectedImage : SimpleSelectCell::kSelectImage));
    cell->setObject(course);
    return cell;
}

void RecentSelectCourseVC::didSelectRowAtIndexPath(ui::TableView *table, const ui::IndexPath &ip)
{
    table->deselectRowAtIndexPath(ip, true);
    // Guards the array access below against a tap on a row that the current list does not have.
    if (!_courseArray || ip.row >= _courseArray->count())
        return;
    const sys::Value course = _courseArray->at(ip.row);
    const QString key = SelectCourseViewController::tickKey(course, kTabKey, ip.row);
    // A tap toggles: the first stores the whole course record under its key, the next removes it.
    if (dicCourseSelected()->contains(key))
        dicCourseSelected()->remove(key);
    else
        dicCourseSelected()->set(key, course);
    // Only the tapped row is reloaded, which runs cellForRowAtIndexPath again and swaps its image.
    table->reloadRowsAtIndexPaths({ip});
}

/*
 * Fills a two-section table, with one fixed row for all teachers and below it a row per teacher
 * fetched through ZQPayTool, and reports the confirmed id. A tap moves only the mark,
 * _indexPathSel; okAction turns the mark into _teacherId and _teacherName, and markConfirmedChoice
 * goes the other way, from the stored id back to a row. _teacherList holds the teacher objects and
 * _nameArray the names derived from it, so an index must mean the same teacher in both.
 * handleViewData has to run after the list changes.
 */
#include "wallet/SelectContactViewController.h"

#include "framework/ContactsCell.h"
#include "framework/ProgressHUDSimple.h"
#include "framework/SimpleSelectCell.h"
#include "framework/UIColorQMConstant.h"
#include "framework/UIImageViewcache.h"
#include "framework/UIViewBorders.h"

#include "pay/adapter/ZQPayTool.h"
#include "sys/Format.h"
#include "ui/ImageView.h"
#include "ui/Label.h"

#include <QUrl>

namespace {
const ui::Color kSelectContactLine = ui::Color::rgb(221, 221, 221);

// Gives null for a missing list or a row outside it, so callers test one pointer instead of the
// bounds: with three teachers, row 2 yields the last one and row 3 yields null.
sys::DictionaryPtr selectContactTeacher(const sys::ArrayPtr &list, int row)
{
    return list && row >= 0 && row < list->count() ? list->at(row).dictionary() : nullptr;
}
}  // namespace

QString SelectContactViewController::teacherIdOf(const sys::Value &teacher)
{
    const sys::Value id = teacher["user_id"];
    if (id.isString())
        return id.toString();
    // The isBool test keeps a boolean from becoming an id; it ends in the empty text below. A
    // numeric 42 gives "42".
    if (id.isNumber() && !id.isBool())
        return sys::format("%@", id);
    return QString("");
}

SelectContactViewController::SelectContactViewController(QObject *parent)
    : RecordPickerViewController(parent)
{ }

void SelectContactViewController::viewDidLoad()
{
    RecordPickerViewController::viewDidLoad();
    _nameArray.clear();
    SimpleSelectCell::registerNib();
    ContactsCell::registerNib();
    // cellForRowAtIndexPath casts the dequeued cell without a check, so each identifier must keep
    // building the class it is cast to there.
    tableView()->registerCell(kSimpleCellIdentifier, [] {
        return static_cast<ui::TableViewCell *>(new SimpleSelectCell(kSimpleCellIdentifier));
    });
    tableView()->registerCell(kContactsCellIdentifier, [] {
        auto *cell = new ContactsCell(kContactsCellIdentifier);
        // Drawn in the factory, the line is added once per cell built; in cellForRowAtIndexPath it
        // would be added again on each reuse.
        UIViewBorders::addBottomBorderWithHeight(
            cell->contentView(), 0.5, kSelectContactLine, 15, 15, 0);
        return static_cast<ui::TableViewCell *>(cell);
    });
    _teacherId = QString("");
    _teacherName = kAllTeachersTitle;
    requestTeachers();
}

void SelectContactViewController::requestTeachers()
{
    ZQPayTool::requestWithPath(
        kTeachersPath, sys::Dictionary::create(),
        [this](const sys::Value &data, const std::optional<ZQPError> &error) {
            _listLoaded = true;
            // A failure leaves the list and names as they were, so the row for all teachers can
            // still be chosen.
            if (error) {
                ProgressHUDSimple::showErrorThenHide(error->reason(), view());
                return;
            }
            if (const sys::ArrayPtr list = data.array())
                _teacherList = list->copy();
            handleViewData();
        },
        this);
}

void SelectContactViewController::handleViewData()
{
    _nameArray.clear();
    if (_teacherList) {
        // A missing name is appended as empty text, not skipped, which keeps row n of the names on
        // row n of the list.
        for (const sys::Value &teacher : _teacherList->items())
            _nameArray.append(teacher["user_name"].toString(QString("")));
    }
    if (tableView())
        tableView()->reloadData();
}

// Marks the confirmed teacher by id: two teachers may share a name.
void SelectContactViewController::markConfirmedChoice()
{
    // Reset first, so an id that is no longer in the list falls back to the row for all teachers.
    _indexPathSel = ui::IndexPath{0, 0};
    if (_teacherId.isEmpty() || !_teacherList)
        return;
    // Both bounds count: the table takes its row count from _nameArray, the ids come from
    // _teacherList. With ids 7 and 9 and a confirmed "9", the mark becomes section 1, row 1.
    for (int row = 0; row < _teacherList->count() && row < _nameArray.size(); ++row) {
        if (teacherIdOf(_teacherList->at(row)) == _teacherId) {
            _indexPathSel = ui::IndexPath{1, row};
            return;
        }
    }
}

void SelectContactViewController::okAction()
{
    if (_indexPathSel.section == 1) {
        // If the row has no teacher behind it, the earlier id and name stay, and the callback
        // below still gets that id.
        if (const sys::DictionaryPtr teacher
            = selectContactTeacher(_teacherList, _indexPathSel.row)) {
            _teacherId = teacherIdOf(sys::Value(teacher));
            _teacherName = teacher->value("user_name").toString(QString(""));
        }
    } else if (_indexPathSel.section == 0) {
        _teacherId = QString("");
        _teacherName = kAllTeachersTitle;
    }
    if (_clickOkBtnAction) {
        // Called through a copy, because the callback may set another action and so destroy the
        // function object that is running.
        const auto action = _clickOkBtnAction;
        action(_teacherId);
    }
}

void SelectContactViewController::cancelAction()
{
    callCancelAction();
}

int SelectContactViewController::numberOfRowsInSection(ui::TableView *, int section)
{
    return section == 0 ? 1 : int(_nameArray.size());
}

ui::TableViewCell *SelectContactViewController::cellForRowAtIndexPath(
    ui::TableView *table, const ui::IndexPath &ip)
{
    // Both sections have a row 0, so the whole path is compared, not the row alone.
    const bool marked = ip == _indexPathSel;
    const ui::Image check
        = ui::Image::named(marked ? ContactsCell::kSelectedImage : ContactsCell::kSelectImage);
    if (ip.section == 0) {
        auto *cell = static_cast<SimpleSelectCell *>(
            table->dequeueReusableCell(kSimpleCellIdentifier, ip));
        cell->nameLbl()->setText(kAllTeachersTitle);
        cell->selectImageView()->setImage(check);
        return cell;
    }
    auto *cell
        = static_cast<ContactsCell *>(table->dequeueReusableCell(kContactsCellIdentifier, ip));
    const sys::DictionaryPtr teacher = selectContactTeacher(_teacherList, ip.row);
    cell->nameLbl()->setText(_nameArray.value(ip.row));
    cell->nameLbl()->setTextColor(UIColorQMConstant::zq_gray_500());
    // A missing teacher or avatar gives an empty address; the placeholder image goes along with
    // the load either way.
    const QString avatar = teacher ? teacher->value("avatar").toString(QString("")) : QString("");
    UIImageViewcache::loadImageIntoView(
        cell->photoImageView(), QUrl(avatar), ui::Image::named(kPlaceholderImage), {}, nullptr);
    cell->selectImageView()->setImage(check);
    return cell;
}

void SelectContactViewController::didSelectRowAtIndexPath(
    ui::TableView *table, const ui::IndexPath &ip)
{
    // The confirmed id stays untouched until okAction, so cancelling loses nothing. The whole
    // table reloads because the old and the new row both change their image.
    _indexPathSel = ip;
    table->reloadData();
}

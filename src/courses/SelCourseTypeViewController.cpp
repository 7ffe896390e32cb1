/*
 * Fills a table from a property list in the bundle and sets a cancel button beneath it. A tapped
 * row sends its index to the select block and then runs the cancel block, so choosing and
 * cancelling close by the same route. In showSheet that route is hiding the sheet, whose own
 * callback then deletes the picker. The type has to be set before the rows are first read, because
 * the list is kept from then on.
 */
#include "courses/SelCourseTypeViewController.h"

#include "framework/UIViewBorders.h"
#include "kit/CustomActionSheet.h"

#include "api/ModelManager.h"
#include "api/NSDictionaryJsonObject.h"
#include "sys/Bundle.h"
#include "sys/PropertyList.h"
#include "ui/Button.h"
#include "ui/Font.h"
#include "ui/Label.h"

namespace {

const QString kCourseTypeCellIdentifier = QStringLiteral("default");

}  // namespace

SelCourseTypeViewController::SelCourseTypeViewController(QObject *parent)
    : ui::ViewController(parent)
{ }

sys::ArrayPtr SelCourseTypeViewController::profiles()
{
    // The list is read once, so changing the type later has no effect on the rows. A missing file
    // or one that holds no array leaves an empty array here, which lets the table methods use the
    // result without a null check and stops further reads.
    if (!_profiles) {
        const QString path = sys::Bundle::pathForResource(
            _type == 1 ? kAddCourseTypeList : kCourseTypeList, QStringLiteral("plist"));
        _profiles = path.isEmpty() ? nullptr : sys::PropertyList::readFile(path).array();
        if (!_profiles)
            _profiles = sys::Array::create();
    }
    return _profiles;
}

bool SelCourseTypeViewController::firstRowShown()
{
    return ModelManager::defaultManager().teacherCourseInfoModel()->isInWhiteList;
}

void SelCourseTypeViewController::viewDidLoad()
{
    ui::ViewController::viewDidLoad();
    view()->setBackgroundColor(ui::Color::whiteColor());
    auto *table = new ui::TableView(ui::Rect(), ui::TableView::Style::Plain, view());
    table->setDataSource(this);
    table->setDelegate(this);
    _tableView = table;
    auto *cancel = new ui::Button(ui::Button::Type::Custom, view());
    cancel->setTitle(kCancelTitle);
    cancel->setTitleColor(ui::Color::rgb(51, 51, 51));
    cancel->titleLabel()->setFont(ui::Font::system(16));
    cancel->setBackgroundColor(ui::Color::whiteColor());
    UIViewBorders::addTopBorderWithHeight(cancel, 0.5, ui::Color::rgb(221, 221, 221));
    cancel->addTarget(
        this, [this](ui::Control *sender) { cancelAction(sender); }, ui::Control::kTouchUpInside);
    _cancelButton = cancel;
    // Both views start without a useful frame, so they are placed at once instead of waiting for
    // the next layout pass.
    viewDidLayoutSubviews();
}

void SelCourseTypeViewController::viewDidLayoutSubviews()
{
    ui::ViewController::viewDidLayoutSubviews();
    const ui::Rect bounds = view()->bounds();
    // With bounds 300 high the table gets 255 and the button starts at 255. Below 45 the table
    // height stops at 0 instead of going negative.
    if (_tableView) {
        _tableView->setFrame(
            ui::Rect(0, 0, bounds.width(), std::max(0.0, bounds.height() - kCancelHeight)));
    }
    if (_cancelButton) {
        _cancelButton->setFrame(
            ui::Rect(0, bounds.height() - kCancelHeight, bounds.width(), kCancelHeight));
    }
}

void SelCourseTypeViewController::cancelAction(QObject *)
{
    if (_cancelAction)
        _cancelAction();
}

int SelCourseTypeViewController::numberOfRowsInSection(ui::TableView *, int)
{
    return int(profiles()->count());
}

ui::TableViewCell *SelCourseTypeViewController::cellForRowAtIndexPath(
    ui::TableView *table, const ui::IndexPath &ip)
{
    // A reused cell still carries the text of its former row, so the text is set on each call, new
    // cell or not.
    ui::TableViewCell *cell = table->dequeueReusableCellWithIdentifier(kCourseTypeCellIdentifier);
    if (!cell)
        cell = new ui::TableViewCell(ui::TableViewCell::Style::Default, kCourseTypeCellIdentifier);
    cell->setAccessoryType(ui::TableViewCell::AccessoryType::DisclosureIndicator);
    cell->textLabel()->setText(
        NSDictionaryJsonObject::stringValueForKey(profiles()->at(ip.row), kTextKey, QString("")));
    return cell;
}

double SelCourseTypeViewController::heightForRowAtIndexPath(
    ui::TableView *, const ui::IndexPath &ip)
{
    // Row 0 is squeezed to height 0, not taken out of the list, so a row number stays equal to its
    // index in the list and the select block gets the same index for an entry whether or not the
    // first one shows.
    return ip.row == 0 && !firstRowShown() ? 0 : kRowHeight;
}

void SelCourseTypeViewController::willDisplayCell(
    ui::TableView *, ui::TableViewCell *cell, const ui::IndexPath &ip)
{
    // The table shows each cell it places: hiding the first row comes after that.
    cell->setHidden(ip.row == 0 && !firstRowShown());
}

double SelCourseTypeViewController::heightForHeaderInSection(ui::TableView *, int)
{
    return 1;
}

ui::View *SelCourseTypeViewController::viewForHeaderInSection(ui::TableView *, int)
{
    auto *header = new ui::View();
    header->setBackgroundColor(ui::Color::clear());
    return header;
}

void SelCourseTypeViewController::didSelectRowAtIndexPath(
    ui::TableView *table, const ui::IndexPath &ip)
{
    table->deselectRowAtIndexPath(ip, true);
    // The opener may close the picker from either block.
    QPointer<SelCourseTypeViewController> self(this);
    if (_selectAction)
        _selectAction(ip.row);
    if (self && _cancelAction)
        _cancelAction();
}

void SelCourseTypeViewController::showSheet(QObject *owner, quint64 type,
    const ui::Rect &tableFrame, qint64 height, SelectAction chosen,
    QPointer<SelCourseTypeViewController> *picker, QPointer<CustomActionSheet> *sheet)
{
    // While a sheet is up a further call does nothing, and its `chosen` block is dropped.
    if (*sheet)
        return;
    if (!*picker) {
        auto *made = new SelCourseTypeViewController(owner);
        made->setType(type);
        made->setSelectAction(std::move(chosen));
        // The blocks keep the raw addresses `picker` and `sheet`, so both must live as long as
        // `owner`, as its members do. The guard on the owner is tested before either address is
        // read.
        made->setCancelAction([sheet, guard = QPointer<QObject>(owner)] {
            if (guard && *sheet)
                (*sheet)->hiddenAnimate();
        });
        *picker = made;
    }
    (*picker)->view()->setFrame(
        ui::Rect(tableFrame.x(), tableFrame.y(), tableFrame.width(), double(height)));
    *sheet = CustomActionSheet::showAnimationWithActionView(
        (*picker)->view(), height, [picker, guard = QPointer<QObject>(owner)](qint64, bool) {
            // Deletion waits for the event loop, as the picker's own tap or cancel handler may
            // still be running further up the stack.
            if (guard && *picker)
                (*picker)->deleteLater();
        });
}

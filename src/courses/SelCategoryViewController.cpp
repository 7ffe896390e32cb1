/*
 * Lets the user pick at most one course category from a list fetched from the server, with an
 * extra last row for adding a category. The choice itself is kept in _dicSelectCategory, while
 * _selectedRow remembers which row shows its check mark, so that a later tap can clear it. Tapping
 * rows changes just this state; the confirm button passes the choice to its callback, and the
 * cancel button calls its own with nothing. Leaving the screen is up to those callbacks.
 */
#include "courses/SelCategoryViewController.h"

#include "courses/AddCategoryCell.h"

#include "framework/ProgressHUDSimple.h"
#include "framework/SimpleSelectCell.h"
#include "framework/UIViewBorders.h"

#include "api/APIInstitutionWrapper.h"
#include "api/NSDictionaryJsonObject.h"
#include "api/NSErrorAPIResponse.h"
#include "ui/Font.h"
#include "ui/ImageView.h"
#include "ui/Label.h"

#include <algorithm>

using namespace NSDictionaryJsonObject;

namespace {

ui::Button *selCategoryButton(const QString &title, const ui::Color &color, ui::View *parent)
{
    auto *button = new ui::Button(ui::Button::Type::Custom, parent);
    button->setBackgroundColor(ui::Color::whiteColor());
    button->setTitle(title);
    button->setTitleColor(color);
    button->titleLabel()->setFont(ui::Font::system(16));
    UIViewBorders::addTopBorderWithHeight(button, 0.5, ui::Color::rgb(221, 221, 221));
    return button;
}

}  // namespace

// Any value that counts as nothing is stored as a default one, the same state that a cleared
// choice has later.
SelCategoryViewController::SelCategoryViewController(const sys::Value &selected, QObject *parent)
    : ui::ViewController(parent), _dicSelectCategory(selected.isNothing() ? sys::Value() : selected)
{ }

SelCategoryViewController *SelCategoryViewController::initWithSelectedDicInfo(
    const sys::Value &selected)
{
    return new SelCategoryViewController(selected);
}

void SelCategoryViewController::viewDidLoad()
{
    ui::ViewController::viewDidLoad();
    view()->setBackgroundColor(ui::Color::whiteColor());
    auto *table = new ui::TableView(ui::Rect(), ui::TableView::Style::Plain, view());
    table->registerCell(SimpleSelectCell::kNibName,
        [] { return static_cast<ui::TableViewCell *>(new SimpleSelectCell()); });
    table->registerCell(AddCategoryCell::kNibName,
        [] { return static_cast<ui::TableViewCell *>(new AddCategoryCell()); });
    table->setDataSource(this);
    table->setDelegate(this);
    _tableView = table;
    _cancelButton = selCategoryButton(kCancelTitle, ui::Color::rgb(51, 51, 51), view());
    UIViewBorders::addRightBorderWithWidth(_cancelButton, 0.5, ui::Color::rgb(221, 221, 221));
    _cancelButton->addTarget(
        this, [this](ui::Control *sender) { cancelAction(sender); }, ui::Control::kTouchUpInside);
    _confirmButton = selCategoryButton(kConfirmTitle, ui::Color::rgb(252, 126, 35), view());
    _confirmButton->addTarget(
        this, [this](ui::Control *sender) { confirmAction(sender); }, ui::Control::kTouchUpInside);
    // Gives the table and buttons their frames at once, without waiting for the next layout pass.
    viewDidLayoutSubviews();
    APIInstitutionWrapper::getCourseCategorySuccess(
        [this](const HTTPRequestPtr &, const sys::Value &data) {
            // Set on failure too, so it tells that the request has ended, not that categories
            // arrived.
            _loaded = true;
            _categoryArray = arrayValueForKey(data, QStringLiteral("list"));
            if (_tableView)
                _tableView->reloadData();
        },
        [this](const HTTPRequestPtr &, const sys::Error &error) {
            _loaded = true;
            // The table is left as it was, so the add row can still be used after a failed
            // request.
            ProgressHUDSimple::showErrorThenHide(NSErrorAPIResponse::reason(error), view(), this);
        },
        this);
}

void SelCategoryViewController::viewWillAppear(bool animated)
{
    ui::ViewController::viewWillAppear(animated);
    _selectedRow = -1;
}

void SelCategoryViewController::viewDidLayoutSubviews()
{
    ui::ViewController::viewDidLayoutSubviews();
    const ui::Rect bounds = view()->bounds();
    // In a view lower than the button bar the table gets height 0 instead of a negative one.
    const double top = std::max(0.0, bounds.height() - kButtonHeight);
    // Rounded down, with the remainder going to the confirm button so no gap is left: a width of
    // 375 gives 187 and 188.
    const double half = std::floor(bounds.width() / 2);
    if (_tableView)
        _tableView->setFrame(ui::Rect(0, 0, bounds.width(), top));
    if (_cancelButton)
        _cancelButton->setFrame(ui::Rect(0, top, half, kButtonHeight));
    if (_confirmButton)
        _confirmButton->setFrame(ui::Rect(half, top, bounds.width() - half, kButtonHeight));
}

void SelCategoryViewController::confirmAction(QObject *)
{
    // The choice may be nothing, when no category was picked or the pick was undone, so the
    // callback has to accept that.
    if (_confirmAction)
        _confirmAction(_dicSelectCategory);
}

void SelCategoryViewController::cancelAction(QObject *)
{
    if (_cancelAction)
        _cancelAction();
}

qint64 SelCategoryViewController::categoryCount() const
{
    return _categoryArray ? _categoryArray->count() : 0;
}

int SelCategoryViewController::numberOfRowsInSection(ui::TableView *, int)
{
    // The extra row is the add row, which directly follows the categories: with 5 categories they
    // fill rows 0 to 4 and row 5 adds. Before the answer arrives the count is 0 and the add row
    // stands alone.
    return int(categoryCount() + 1);
}

ui::TableViewCell *SelCategoryViewController::cellForRowAtIndexPath(
    ui::TableView *table, const ui::IndexPath &ip)
{
    if (ip.row >= categoryCount()) {
        ui::TableViewCell *add
            = table->dequeueReusableCellWithIdentifier(AddCategoryCell::kNibName);
        return add ? add : new AddCategoryCell();
    }
    auto *cell = qobject_cast<SimpleSelectCell *>(
        table->dequeueReusableCellWithIdentifier(SimpleSelectCell::kNibName));
    if (!cell)
        cell = new SimpleSelectCell();
    const sys::Value category = _categoryArray->at(ip.row);
    cell->setObject(category);
    cell->nameLbl()->setText(stringValueForKey(category, QStringLiteral("name"), QString("")));
    const qint64 chosen = integerValueForKey(_dicSelectCategory, QStringLiteral("id"), 0);
    // Without the isNothing test, a category lacking an id would read as 0 and match the 0 read
    // from an empty choice.
    const bool checked = !_dicSelectCategory.isNothing()
        && integerValueForKey(category, QStringLiteral("id"), 0) == chosen;
    // Both states set an image, since a reused cell may still show the check mark of another row.
    cell->selectImageView()->setImage(ui::Image::named(
        checked ? SimpleSelectCell::kSelectedImage : SimpleSelectCell::kSelectImage));
    // A choice passed to the constructor comes without a row number; it is learned here, when the
    // matching row is built.
    if (checked)
        _selectedRow = ip.row;
    return cell;
}

double SelCategoryViewController::heightForRowAtIndexPath(ui::TableView *, const ui::IndexPath &)
{
    return kRowHeight;
}

double SelCategoryViewController::heightForHeaderInSection(ui::TableView *, int)
{
    return 1;
}

ui::View *SelCategoryViewController::viewForHeaderInSection(ui::TableView *, int)
{
    auto *header = new ui::View();
    header->setBackgroundColor(ui::Color::clear());
    return header;
}

// Changes the image of one row without a reload. Row -1 is ignored, and so is a row for which the
// table gives no SimpleSelectCell, such as the add row. Nothing is lost for a row not built yet,
// because cellForRowAtIndexPath picks the image from the current choice.
void SelCategoryViewController::setRowImage(qint64 row, const QString &image)
{
    if (!_tableView || row < 0)
        return;
    if (auto *cell = qobject_cast<SimpleSelectCell *>(
            _tableView->cellForRowAtIndexPath(ui::IndexPath::forRow(int(row), 0))))
        cell->selectImageView()->setImage(ui::Image::named(image));
}

// Works as a toggle with a single choice. If id 7 is chosen at row 2, tapping id 9 at row 4
// unchecks row 2, checks row 4 and sets _selectedRow to 4; tapping row 4 again clears the choice
// and sets it to -1. The add row leaves the choice untouched.
void SelCategoryViewController::didSelectRowAtIndexPath(
    ui::TableView *table, const ui::IndexPath &ip)
{
    table->deselectRowAtIndexPath(ip, true);
    if (ip.row >= categoryCount()) {
        if (_addCategoryAction)
            _addCategoryAction();
        return;
    }
    const sys::Value category = _categoryArray->at(ip.row);
    const QString tappedId = stringValueForKey(category, QStringLiteral("id"), QString(""));
    const QString chosenId
        = stringValueForKey(_dicSelectCategory, QStringLiteral("id"), QString(""));
    // With nothing chosen the chosen id reads as empty text, which would equal that of a category
    // without an id, hence the first test.
    if (!_dicSelectCategory.isNothing() && tappedId == chosenId) {
        setRowImage(ip.row, SimpleSelectCell::kSelectImage);
        _dicSelectCategory = sys::Value();
        _selectedRow = -1;
        return;
    }
    if (!_dicSelectCategory.isNothing()) {
        // The old row must be repainted before _selectedRow is reset, since setRowImage does
        // nothing for -1.
        setRowImage(_selectedRow, SimpleSelectCell::kSelectImage);
        _dicSelectCategory = sys::Value();
        _selectedRow = -1;
    }
    setRowImage(ip.row, SimpleSelectCell::kSelectedImage);
    _dicSelectCategory = category;
    _selectedRow = ip.row;
}

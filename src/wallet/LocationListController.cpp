/*
 * Lets the user pick a region in two steps from a single table. The selection model keeps one
 * chosen region per level, and each chosen region carries its own children. The rows are therefore
 * the chosen path first, then the children of the deepest choice, or the root list while nothing
 * is chosen. Tapping a path row takes that choice back; tapping a list row adds a level, which
 * either loads the next list or closes the picker and reports the selection.
 */
#include "wallet/LocationListController.h"

#include "api/APIInstitutionWrapper.h"
#include "api/NSErrorAPIResponse.h"
#include "framework/LevelSelectModel.h"
#include "framework/ProgressHUDSimple.h"
#include "framework/ZQParamsObject.h"
#include "ui/Font.h"
#include "ui/Label.h"
#include "ui/NavigationController.h"
#include "ui/TableViewCell.h"

namespace {

const ui::Color kPathColor = ui::Color::rgb(204, 204, 204);

}  // namespace

LocationListController::LocationListController(QObject *parent)
    : BaseViewController(parent), _selectModel(std::make_shared<LevelSelectModel>())
{ }

LocationListController::~LocationListController() = default;

void LocationListController::viewDidLoad()
{
    BaseViewController::viewDidLoad();
    setTitle(kTitle);
    setBackArrow();
    _tableView = new ui::TableView(view()->bounds(), ui::TableView::Style::Plain, view());
    _tableView->setSeparatorInset(ui::EdgeInsets{0, 10, 0, 10});
    _tableView->setSeparatorColor(ui::Color::rgb(230, 230, 230));
    _tableView->setTableFooterView(new ui::View(ui::Rect()));
    _tableView->setDataSource(this);
    _tableView->setDelegate(this);
    ProgressHUDSimple::showLoading(kLoading, view());
    APIInstitutionWrapper::getProvinceListSuccess(
        [this](const HTTPRequestPtr &, const sys::Value &data) {
            // Until this reply arrives the root list is null and the table has no rows.
            _rootList = data["list"].array();
            ProgressHUDSimple::closeLoadingView(view());
            _tableView->reloadData();
        },
        [this](const HTTPRequestPtr &, const sys::Error &error) {
            ProgressHUDSimple::showErrorThenHide(NSErrorAPIResponse::reason(error), view(), this);
        },
        this);
}

void LocationListController::viewDidLayoutSubviews()
{
    _tableView->setFrame(view()->bounds());
}

std::shared_ptr<ZQParamsObject> LocationListController::levelObject(qint64 level) const
{
    return _selectModel->objectForLevel(level).objectAs<ZQParamsObject>();
}

bool LocationListController::isPathRow(int row) const
{
    // Path rows come first, so a row's index is also its level. With nothing chosen the level is
    // negative and no row qualifies; with only a province chosen, row 0 does.
    return row <= _selectModel->currentLevel();
}

sys::Value LocationListController::listRegion(int row) const
{
    const qint64 level = _selectModel->currentLevel();
    if (level < 0)
        return _rootList ? _rootList->at(row) : sys::Value();
    const std::shared_ptr<ZQParamsObject> deepest = levelObject(level);
    const sys::ArrayPtr children = deepest ? deepest->array() : nullptr;
    // Skips the path rows: with a province at level 0, row 1 is child 0. A path row would give a
    // negative index, so callers check isPathRow first.
    return children ? children->at(row - level - 1) : sys::Value();
}

int LocationListController::numberOfRowsInSection(ui::TableView *, int)
{
    const qint64 level = _selectModel->currentLevel();
    if (level < 0)
        return _rootList ? int(_rootList->count()) : 0;
    const std::shared_ptr<ZQParamsObject> deepest = levelObject(level);
    // The children are null while their request is running and count as 0, which leaves just the
    // path rows. With 11 cities under a province at level 0 the sum below is 11 + 0 + 1 = 12.
    const qsizetype children = deepest && deepest->array() ? deepest->array()->count() : 0;
    return int(children + level + 1);
}

ui::TableViewCell *LocationListController::cellForRowAtIndexPath(
    ui::TableView *table, const ui::IndexPath &ip)
{
    ui::TableViewCell *cell = table->dequeueReusableCellWithIdentifier(kCellIdentifier);
    if (!cell) {
        cell = new ui::TableViewCell(ui::TableViewCell::Style::Default, kCellIdentifier);
        cell->textLabel()->setTextColor(ui::Color::rgb(51, 51, 51));
        cell->textLabel()->setFont(ui::Font::system(15));
        cell->textLabel()->setBackgroundColor(ui::Color::clear());
        cell->setAccessoryType(ui::TableViewCell::AccessoryType::None);
    }
    const bool path = isPathRow(ip.row);
    const ui::Color background = path ? kPathColor : ui::Color::whiteColor();
    // Set for both kinds of row, because a reused cell may still carry the other kind's colour.
    cell->setBackgroundColor(background);
    cell->contentView()->setBackgroundColor(background);
    if (path) {
        const std::shared_ptr<ZQParamsObject> chosen = levelObject(ip.row);
        cell->textLabel()->setText(chosen ? chosen->name() : QString());
    } else {
        cell->textLabel()->setText(listRegion(ip.row)["name"].toString(QString("")));
    }
    return cell;
}

void LocationListController::didSelectRowAtIndexPath(ui::TableView *table, const ui::IndexPath &ip)
{
    table->deselectRowAtIndexPath(ip, true);
    if (isPathRow(ip.row)) {
        // No request is needed after this: the root list is kept here and the children are kept in
        // the chosen objects, so reloading the rows is enough.
        _selectModel->removeObjectForLevel(ip.row);
        _tableView->reloadData();
        return;
    }
    // Read before the selection changes, because the current level decides which region a row
    // index stands for.
    const sys::Value region = listRegion(ip.row);
    auto chosen = std::make_shared<ZQParamsObject>();
    chosen->setID(region["id"].toString(QString("")));
    chosen->setName(region["name"].toString(QString("")));
    chosen->setDictionary(region.dictionary());
    _selectModel->setObject(sys::Value(sys::ObjectPtr(chosen)), _selectModel->currentLevel() + 1);
    // With two levels, a province lands at level 0 and 0 < 1 leads to loading its cities; a city
    // lands at level 1 and goes on to the callback.
    if (_selectModel->currentLevel() < kMaxLevelNum - 1) {
        loadCities(chosen);
        _tableView->reloadData();
        return;
    }
    if (!_callback)
        return;
    // The picker goes first; the form then shows the choice.
    const Callback callback = _callback;
    // Callback and model are held in locals because the pop may release this controller; from
    // there on no member may be read.
    const std::shared_ptr<LevelSelectModel> model = _selectModel;
    if (navigationController())
        navigationController()->popViewController(true);
    callback(model, true);
}

void LocationListController::loadCities(const std::shared_ptr<ZQParamsObject> &province)
{
    ProgressHUDSimple::showLoading(kLoading, view());
    APIInstitutionWrapper::getCityByPid(
        province->ID(),
        [this, province](const HTTPRequestPtr &, const sys::Value &data) {
            // The reply goes into the province it was requested for, which the capture keeps
            // alive. If the user has chosen another province meanwhile, that one's cities are not
            // overwritten.
            province->setArray(data["list"].array());
            ProgressHUDSimple::closeLoadingView(view());
            _tableView->reloadData();
        },
        [this](const HTTPRequestPtr &, const sys::Error &error) {
            ProgressHUDSimple::showErrorThenHide(NSErrorAPIResponse::reason(error), view(), this);
        },
        this);
}

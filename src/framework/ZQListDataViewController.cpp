/*
 * Runs a table screen over one ZQListData, set up from a settings dictionary. viewDidLoad prepares
 * the table and passes the settings entry to setInfos, which attaches the refresh views and makes
 * the empty and error rows. Pulling calls refresh or getMoreDataList on the list, and the outcome
 * arrives in dataEvent, which stops the refresh views and updates the table. The table callbacks
 * decide what to show from the list's status, and a tap opens a screen made by name through
 * ZQClassRegistry. The screen registers as the list's delegate in viewWillAppear and leaves in
 * viewWillDisappear.
 */
#include "framework/ZQListDataViewController.h"

#include "framework/ErrorCell.h"
#include "framework/NoDataCell.h"
#include "framework/ZQClassRegistry.h"
#include "framework/ZQDataProtocol.h"
#include "framework/nibLoader.h"

#include "api/ZQListData.h"
#include "sys/Bundle.h"
#include "sys/Dispatch.h"
#include "sys/Format.h"
#include "sys/Logger.h"
#include "ui/NavigationController.h"
#include "ui/RefreshView.h"

#include <algorithm>

namespace {
const char *const kListScreenLog = "framework";
constexpr double kListScreenRefreshTextDelay = 2.0;
}  // namespace

// Null when the value holds no ZQListDataRef, so callers must test the result. The list belongs to
// the screen that made it, and a receiver must not delete it.
ZQListData *ZQListDataRef::fromValue(const sys::Value &value)
{
    const auto ref = value.objectAs<ZQListDataRef>();
    return ref ? ref->list() : nullptr;
}

// Compares the paths rather than the objects, so two boxes made for the same row are equal.
bool ZQIndexPathValue::isEqualTo(const sys::Object &other) const
{
    const auto *path = dynamic_cast<const ZQIndexPathValue *>(&other);
    return path && path->_ip == _ip;
}

// A value of another kind gives a default-constructed path, not an error.
ui::IndexPath ZQIndexPathValue::fromValue(const sys::Value &value)
{
    const auto path = value.objectAs<ZQIndexPathValue>();
    return path ? path->indexPath() : ui::IndexPath();
}

ZQListDataViewController::ZQListDataViewController(QObject *parent) : BaseViewController(parent)
{
    // viewDidAppear starts a refresh on each appearance for as long as this flag is set.
    _needRefresh = true;
}

ZQListDataViewController::~ZQListDataViewController()
{
    // Must come first, so that neither the table nor the list calls back into a screen that is
    // being destroyed.
    detach();
    // Rows made but never handed to the table have no parent to delete them.
    if (_noDataTableViewCell && !_noDataTableViewCell->parent())
        delete _noDataTableViewCell.data();
    if (_networkErrorTableViewCell && !_networkErrorTableViewCell->parent())
        delete _networkErrorTableViewCell.data();
}

void ZQListDataViewController::detach()
{
    if (_tableView) {
        _tableView->setDelegate(nullptr);
        _tableView->setDataSource(nullptr);
    }
    // Reads the member and not listData(), which would create a list just to detach from it.
    if (_listData)
        _listData->removeDelegate(this);
    if (_header)
        _header->endRefreshing();
    if (_footer)
        _footer->endRefreshing();
}

ZQListData *ZQListDataViewController::listData()
{
    if (!_listData) {
        const QString className = listDataClassName();
        ZQListData *list = nullptr;
        // The default name normally has no registration, and asking the registry for it would log
        // an error, so it is looked up only if something is registered. Other names are always
        // tried; a null result falls back to a plain ZQListData.
        if (className != QStringLiteral("ZQListData") || ZQClassRegistry::hasListData(className))
            list = ZQClassRegistry::makeListData(className);
        if (!list)
            list = new ZQListData();
        // The screen owns the list as its QObject parent, so the list is deleted with it.
        list->setParent(this);
        _listData = list;
    }
    return _listData;
}

void ZQListDataViewController::viewDidLoad()
{
    BaseViewController::viewDidLoad();
    // A table set before this point is kept and only configured below.
    if (!_tableView) {
        auto *table = new ui::TableView(view()->bounds(), ui::TableView::Style::Plain);
        table->setAutoresizingMask(ui::View::kFlexibleWidth | ui::View::kFlexibleHeight);
        table->setBackgroundColor(ui::Color::clear());
        table->setBackgroundView(nullptr);
        view()->addSubview(table);
        _tableView = table;
    }
    NoDataCell::registerNib();
    ErrorCell::registerNib();
    _tableView->registerCell(
        NoDataCell::kNibName, [] { return static_cast<ui::TableViewCell *>(new NoDataCell()); });
    _tableView->registerCell(
        ErrorCell::kNibName, [] { return static_cast<ui::TableViewCell *>(new ErrorCell()); });
    _tableView->setDelegate(this);
    _tableView->setDataSource(this);
    _tableView->setSeparatorColor(ui::Color::clear());
    const QString key = viewSettingsPlistName();
    // A null name means the screen has no settings entry, and setInfos is then not called from
    // here. An empty name that is not null is still looked up.
    if (!key.isNull()) {
        const sys::DictionaryPtr settings = sys::Bundle::propertyList(kSettingsPlist);
        sys::Value entry = settings->value(key);
        // A missing or mistyped entry becomes an empty dictionary, so setInfos still runs, with
        // every key absent.
        if (!entry.isDictionary())
            entry = sys::Value(sys::Dictionary::create(false));
        setInfos(entry);
    }
}

// May run more than once: the header and footer are attached only if missing, while the empty and
// error rows are replaced. The table has to exist first, or neither refresh view is attached.
void ZQListDataViewController::setInfos(const sys::Value &entry)
{
    _infoDic = entry;
    updateContentHeight();
    _name = entry[kNameKey].toString(QString(""));
    _classCell = entry[kClassCellKey].toString();
    _no_push_refresh = entry[kNoPushRefreshKey].toBool();
    _has_error_cell = entry[kHasErrorCellKey].toBool();
    _get_more = entry[kGetMoreKey].toString();
    _isEdit = entry[kIsEditKey].toBool();
    _selectedClass = entry[kSelectedClassKey].toString();
    _selectedTitle = entry[kSelectedTitleKey].toString();

    if (!_no_push_refresh && _tableView && !_header) {
        // The callback holds a QPointer, so a pull that arrives after the screen is gone does
        // nothing.
        QPointer<ZQListDataViewController> screen(this);
        _header = ui::RefreshHeader::attach(_tableView, this, [screen] {
            if (screen)
                screen->refresh();
        });
        _header->setTitle(
            _header->title(ui::RefreshView::State::Pulling), ui::RefreshView::State::Refreshing);
    }
    if (!_get_more.isEmpty() && _tableView) {
        if (!_footer) {
            QPointer<ZQListDataViewController> screen(this);
            _footer = ui::RefreshFooter::attach(_tableView, this, [screen] {
                if (screen)
                    screen->getMoreDataList();
            });
        }
        _footer->setTitle(_get_more, ui::RefreshView::State::Refreshing);
        _footer->setHidden(!listData()->hasMore());
    }
    if (_has_error_cell) {
        const QString nib = entry[kNodataXibKey].toString();
        const bool plain = nib.isEmpty() || nib == NoDataCell::kNibName;
        NoDataCell::registerNib();
        ErrorCell::registerNib();
        ui::View *row = nibLoader::instantiate(plain ? NoDataCell::kNibName : nib);
        // The settings may name a nib that holds some other view. The cast rejects it and a plain
        // NoDataCell takes its place; a null result goes the same way, since deleting null is
        // harmless.
        auto *noData = qobject_cast<NoDataCell *>(row);
        if (!noData) {
            sys::logError(kListScreenLog, "the empty-list row %@ is not a NoDataCell", nib);
            delete row;
            noData = new NoDataCell();
        }
        // Only the standard row is made transparent; a row from a nib of its own keeps its
        // colours.
        if (plain) {
            noData->contentView()->setBackgroundColor(ui::Color::clear());
            noData->setBackgroundColor(ui::Color::clear());
        }
        // The previous row is deleted only while it has no parent; otherwise its parent owns it.
        if (_noDataTableViewCell && !_noDataTableViewCell->parent())
            delete _noDataTableViewCell.data();
        _noDataTableViewCell = noData;
        ui::View *errorRow = nibLoader::instantiate(ErrorCell::kNibName);
        auto *error = qobject_cast<ErrorCell *>(errorRow);
        if (!error) {
            delete errorRow;
            error = new ErrorCell();
        }
        if (_networkErrorTableViewCell && !_networkErrorTableViewCell->parent())
            delete _networkErrorTableViewCell.data();
        _networkErrorTableViewCell = error;
    }
    const sys::Value emptyData = entry[kEmptyDataKey];
    // The text is a format that receives _name, so the name must be read first. The row exists
    // only if the settings asked for special rows, now or in an earlier call.
    if (!emptyData.isNil() && _noDataTableViewCell)
        _noDataTableViewCell->setNodataText(sys::format(emptyData.toString(), _name));
}

// Works out the room left for the single empty or error row. A table 600 high with a top inset of
// 64, a table header of 100 and a section header of 20 leaves 416; a result below
// kMinSpecialHeight is raised to it.
void ZQListDataViewController::updateContentHeight()
{
    if (!_tableView) {
        _specialview_height = kMinSpecialHeight;
        return;
    }
    float taken = float(_tableView->contentInset().top);
    if (ui::View *header = _tableView->tableHeaderView())
        taken += float(header->height());
    // A negative section header height counts as zero, or it would add to the room.
    taken += float(std::max(0.0, _tableView->sectionHeaderHeight()));
    const float height = float(_tableView->height()) - taken;
    _specialview_height = height < kMinSpecialHeight ? kMinSpecialHeight : double(height);
}

// The counter goes 1, 2, 3 and back to 0, so every third call sets the refreshing title again from
// the pulling one.
void ZQListDataViewController::updateRefreshText()
{
    ++_refreshTip;
    if (_refreshTip > 2) {
        if (_header)
            _header->setTitle(_header->title(ui::RefreshView::State::Pulling),
                ui::RefreshView::State::Refreshing);
        _refreshTip = 0;
    }
}

void ZQListDataViewController::refresh()
{
    ZQListData *list = listData();
    // A refresh already under way is left to finish, so a second pull does not start another.
    if (list->isOperation(kZQDataOpeRefresh))
        return;
    list->refresh();
    showLoadingView(1);
}

void ZQListDataViewController::getMoreDataList()
{
    ZQListData *list = listData();
    // An empty _get_more means the settings turned loading more off.
    if (list->isOperation(kZQDataOpeGetMore) || _get_more.isEmpty())
        return;
    list->getMore();
    showLoadingView(2);
}

// Works through the header alone: a screen with pull-to-refresh turned off, or with no header
// attached, does not refresh from here.
void ZQListDataViewController::beginRefresh()
{
    if (!_no_push_refresh && _header)
        _header->beginRefreshing();
}

void ZQListDataViewController::viewWillAppear(bool animated)
{
    BaseViewController::viewWillAppear(animated);
    listData()->addDelegate(this);
}

void ZQListDataViewController::viewDidAppear(bool animated)
{
    BaseViewController::viewDidAppear(animated);
    if (_needRefresh)
        beginRefresh();
    // Loading more can still be running from before the screen was left, when viewWillDisappear
    // stopped the footer, so the footer is started again.
    if (listData()->isOperation(kZQDataOpeGetMore) && !_get_more.isEmpty() && _footer)
        _footer->beginRefreshing();
}

void ZQListDataViewController::viewWillDisappear(bool animated)
{
    BaseViewController::viewWillDisappear(animated);
    // After this the list no longer reports to the screen, so dataEvent cannot stop the refresh
    // views; they are stopped here instead.
    listData()->removeDelegate(this);
    if (_header)
        _header->endRefreshing();
    if (_footer)
        _footer->endRefreshing();
}

void ZQListDataViewController::updateFooterVisibility()
{
    if (_footer)
        _footer->setHidden(!(!_get_more.isEmpty() && listData()->hasMore()));
}

// The error code matters only for a removal. After a refresh or loading more the table reloads
// either way, because its callbacks read the list's status and choose the error or empty row from
// that.
void ZQListDataViewController::dataEvent(
    ZQData *, qint64 error, qint64 ope, const QString &, const sys::Value &params)
{
    finishLoading();
    if (!_tableView)
        return;
    switch (ope) {
    case kZQDataOpeRefresh:
        if (_header)
            _header->endRefreshing();
        updateFooterVisibility();
        sys::dispatchAfter(
            kListScreenRefreshTextDelay, &_refreshTextContext, [this] { updateRefreshText(); });
        _tableView->reloadData();
        break;
    case kZQDataOpeGetMore:
        if (_footer)
            _footer->endRefreshing();
        updateFooterVisibility();
        _tableView->reloadData();
        break;
    case kZQDataOpeRemove:
        // The animated delete needs at least two rows. Taking away the last one would leave 0,
        // while numberOfRowsInSection may answer 1 for the empty row, so that case reloads the
        // table, as a failed removal does.
        if (error == 0 && _tableView->numberOfSections() > 0
            && _tableView->numberOfRowsInSection(0) >= 2) {
            _tableView->beginUpdates();
            // For a removal, params carries the index of the removed row.
            _tableView->deleteRowsAtIndexPaths(
                {ui::IndexPath{0, int(params.toInt())}}, ui::TableView::RowAnimation::Automatic);
            _tableView->endUpdates();
        } else {
            _tableView->reloadData();
        }
        break;
    default:
        _tableView->reloadData();
        break;
    }
}

// Rows show a grey selection only when the settings name a screen for a tap to open.
ui::TableViewCell::SelectionStyle ZQListDataViewController::cellSelectionStyle(
    const ui::IndexPath &)
{
    return _selectedClass.isEmpty() ? ui::TableViewCell::SelectionStyle::None
                                    : ui::TableViewCell::SelectionStyle::Gray;
}

ui::TableViewCell::AccessoryType ZQListDataViewController::cellAccessoryType(const ui::IndexPath &)
{
    return ui::TableViewCell::AccessoryType::None;
}

sys::Value ZQListDataViewController::getItem(qint64 row)
{
    const sys::ArrayPtr items = listData()->list();
    // A row outside the list gives nil, which the height and cell callbacks pass on as a missing
    // item.
    if (row < 0 || row >= items->count())
        return sys::Value();
    return items->at(row);
}

qint64 ZQListDataViewController::getRowNumber()
{
    return listData()->list()->count();
}

// Does nothing, so a screen whose rows report no taps needs no code for them.
void ZQListDataViewController::sendAction(const sys::Value &, const sys::Value &, qint64) { }

sys::Value ZQListDataViewController::doModel2UI(const QString &selector, const sys::Value &item,
    qint32 width, const ui::IndexPath &ip, bool onlyHeight)
{
    return ZQClassRegistry::model2UI(selector, item, width, ip, onlyHeight);
}

int ZQListDataViewController::numberOfSectionsInTableView(ui::TableView *)
{
    // A list that has no status yet gets no section, so no special row shows before the first
    // result.
    return listData()->status() == ZQListData::kStatusNone ? 0 : 1;
}

int ZQListDataViewController::numberOfRowsInSection(ui::TableView *, int)
{
    // A failed or empty list has one row if the settings asked for special rows, and otherwise
    // none.
    switch (listData()->status()) {
    case ZQListData::kStatusFailed:
    case ZQListData::kStatusEmpty:
        return _has_error_cell ? 1 : 0;
    case ZQListData::kStatusHasItems:
        return int(getRowNumber());
    default:
        return 0;
    }
}

double ZQListDataViewController::heightForRowAtIndexPath(ui::TableView *, const ui::IndexPath &ip)
{
    switch (listData()->status()) {
    case ZQListData::kStatusFailed:
    case ZQListData::kStatusEmpty:
        // Measured again on each request, because the table's size, inset or header may have
        // changed since setInfos ran.
        updateContentHeight();
        return _specialview_height;
    case ZQListData::kStatusHasItems:
        // When the row class has no registered height, the table is given kTableNoValue.
        if (const auto height = ZQClassRegistry::cellHeight(_classCell, getItem(ip.row), ip))
            return *height;
        return ui::kTableNoValue;
    default:
        return 0;
    }
}

// Tries the special rows first, then a reused cell, then the registered row class, and last a
// plain row, so the table never receives null.
ui::TableViewCell *ZQListDataViewController::cellForRowAtIndexPath(
    ui::TableView *table, const ui::IndexPath &ip)
{
    const qint32 status = listData()->status();
    if (status == ZQListData::kStatusFailed && _networkErrorTableViewCell)
        return _networkErrorTableViewCell;
    if (status == ZQListData::kStatusEmpty && _noDataTableViewCell) {
        // The row gets this screen as its delegate only if it implements the row protocol and asks
        // for one.
        if (auto *row = dynamic_cast<ZQListDataCellProtocol *>(_noDataTableViewCell.data());
            row && row->takesDelegate())
            row->setDelegate(this);
        return _noDataTableViewCell;
    }
    // One identifier serves all item rows, which works because they share the single class in
    // _classCell.
    const QString identifier = QString::fromLatin1(metaObject()->className());
    ui::TableViewCell *cell = table->dequeueReusableCellWithIdentifier(identifier);
    // Checking hasCell first keeps makeCell from logging an unknown name; the message below covers
    // that case and skips an empty name, which simply means plain rows.
    if (!cell && ZQClassRegistry::hasCell(_classCell))
        cell = ZQClassRegistry::makeCell(_classCell, identifier);
    if (!cell) {
        if (!_classCell.isEmpty() && !ZQClassRegistry::hasCell(_classCell))
            sys::logError(kListScreenLog, "no row class %@; a plain row stands in", _classCell);
        cell = new ui::TableViewCell(ui::TableViewCell::Style::Default, identifier);
    }
    cell->setSelectionStyle(cellSelectionStyle(ip));
    cell->setAccessoryType(cellAccessoryType(ip));
    // A plain row does not implement the protocol and gets no item. Reused rows pass through here
    // too, since they still hold their former item, and the delegate is set first so that
    // setCellInfo can rely on it.
    if (auto *row = dynamic_cast<ZQListDataCellProtocol *>(cell)) {
        if (row->takesDelegate())
            row->setDelegate(this);
        row->setCellInfo(getItem(ip.row));
    }
    cell->setTag(ip.row);
    return cell;
}

ui::View *ZQListDataViewController::viewForHeaderInSection(ui::TableView *, int)
{
    // One empty view is enough, as numberOfSectionsInTableView answers at most one section.
    if (!_sectionHeader)
        _sectionHeader = new ui::View();
    return _sectionHeader;
}

void ZQListDataViewController::didSelectRowAtIndexPath(
    ui::TableView *table, const ui::IndexPath &ip)
{
    table->deselectRowAtIndexPath(ip, true);
    // The empty and error rows can be tapped as well, but have no item to open.
    if (listData()->status() != ZQListData::kStatusHasItems || _selectedClass.isEmpty())
        return;
    if (ip.row < 0 || ip.row >= getRowNumber())
        return;
    // Until it is pushed the new screen belongs to this method, so the failing paths below delete
    // it.
    ui::ViewController *screen = ZQClassRegistry::makeScreen(_selectedClass);
    if (!screen)
        return;
    auto *receiver = dynamic_cast<ZQDataProtocol *>(screen);
    if (!receiver) {
        sys::logError(kListScreenLog, "screen %@ takes no data; not opened", _selectedClass);
        delete screen;
        return;
    }
    auto data = sys::Dictionary::create();
    if (!_selectedTitle.isEmpty())
        data->set(kTitleKey, _selectedTitle);
    // The receiver gets the row's path and the list rather than the item;
    // ZQIndexPathValue::fromValue and ZQListDataRef::fromValue unpack them.
    data->set(kIndexPathKey, sys::Value(std::make_shared<ZQIndexPathValue>(ip)));
    data->set(kListDataKey, sys::Value(std::make_shared<ZQListDataRef>(listData())));
    // Handed over before the push, so the screen has its data by the time it is shown.
    receiver->setData(sys::Value(data));
    if (ui::NavigationController *nav = navigationController()) {
        nav->pushViewController(screen, true);
    } else {
        sys::logError(kListScreenLog, "no navigation stack to open %@ on", _selectedClass);
        delete screen;
    }
}

bool ZQListDataViewController::canEditRowAtIndexPath(ui::TableView *, const ui::IndexPath &)
{
    // The status test keeps the empty and error rows from being edited, as no item stands behind
    // them.
    return _isEdit && listData()->status() == ZQListData::kStatusHasItems;
}

ui::TableViewCell::EditingStyle ZQListDataViewController::editingStyleForRowAtIndexPath(
    ui::TableView *, const ui::IndexPath &)
{
    return _isEdit ? ui::TableViewCell::EditingStyle::Delete
                   : ui::TableViewCell::EditingStyle::None;
}

void ZQListDataViewController::commitEditingStyle(
    ui::TableView *, ui::TableViewCell::EditingStyle style, const ui::IndexPath &ip)
{
    // The table is not touched here; its row goes when dataEvent receives kZQDataOpeRemove.
    if (_isEdit && style == ui::TableViewCell::EditingStyle::Delete)
        listData()->removeItem(ip.row);
}

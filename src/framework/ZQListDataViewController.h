// The base of the list screens: one paged list shown in a table, with pull-down refresh,
// pull-up get more, an error row or an empty-list row in place of items, item rows of a
// configured class, a configured screen opened on a tap and swipe deletion, all from the
// screen's entry in the bundle's "ListDataAdapter" settings.
#pragma once

#include "framework/BaseViewController.h"
#include "framework/ErrorCell.h"
#include "framework/NoDataCell.h"
#include "framework/ZQListDataCellProtocol.h"

#include "api/ZQListData.h"
#include "ui/RefreshView.h"
#include "ui/TableView.h"

#include <QPointer>

// The list object handed to an opened screen under "list_data".
class ZQListDataRef final : public sys::Object {
public:
    explicit ZQListDataRef(ZQListData *list) : _list(list) { }
    QString className() const override { return QStringLiteral("ZQListData"); }
    ZQListData *list() const { return _list; }
    static ZQListData *fromValue(const sys::Value &value);

private:
    QPointer<ZQListData> _list;
};

// The tapped index path handed to an opened screen under "index_path".
class ZQIndexPathValue final : public sys::Object {
public:
    explicit ZQIndexPathValue(const ui::IndexPath &ip) : _ip(ip) { }
    QString className() const override { return QStringLiteral("NSIndexPath"); }
    ui::IndexPath indexPath() const { return _ip; }
    bool isEqualTo(const sys::Object &other) const override;
    // An invalid path when the value holds none.
    static ui::IndexPath fromValue(const sys::Value &value);

private:
    ui::IndexPath _ip;
};

class ZQListDataViewController : public BaseViewController,
                                 public ZQListDataCellActionProtocol,
                                 public ZQDataDelegate,
                                 public ui::TableViewDataSource,
                                 public ui::TableViewDelegate {
    Q_OBJECT
public:
    static inline const QString kSettingsPlist = QStringLiteral("ListDataAdapter");
    static constexpr double kMinSpecialHeight = 50;
    // Keys of a settings entry.
    static inline const QString kNameKey = QStringLiteral("name");
    static inline const QString kClassCellKey = QStringLiteral("class_cell");
    static inline const QString kNoPushRefreshKey = QStringLiteral("no_push_refresh");
    static inline const QString kHasErrorCellKey = QStringLiteral("has_error_cell");
    static inline const QString kGetMoreKey = QStringLiteral("get_more");
    static inline const QString kIsEditKey = QStringLiteral("is_edit");
    static inline const QString kSelectedClassKey = QStringLiteral("selected_class");
    static inline const QString kSelectedTitleKey = QStringLiteral("selected_title");
    static inline const QString kNodataXibKey = QStringLiteral("nodata_xib");
    static inline const QString kEmptyDataKey = QStringLiteral("empty_data");
    // Keys of the dictionary an opened screen gets.
    static inline const QString kTitleKey = QStringLiteral("title");
    static inline const QString kIndexPathKey = QStringLiteral("index_path");
    static inline const QString kListDataKey = QStringLiteral("list_data");

    explicit ZQListDataViewController(QObject *parent = nullptr);
    ~ZQListDataViewController() override;

    // Overridable by the list screens.
    virtual QString listDataClassName() const { return QStringLiteral("ZQListData"); }
    // The settings entry's key; null reads no settings.
    virtual QString viewSettingsPlistName() const { return QString(); }
    virtual void finishLoading() { }
    // 1 refresh, 2 get more.
    virtual void showLoadingView(qint32 type) { Q_UNUSED(type); }
    virtual void removeLoadingView() { }
    virtual ui::TableViewCell::SelectionStyle cellSelectionStyle(const ui::IndexPath &ip);
    virtual ui::TableViewCell::AccessoryType cellAccessoryType(const ui::IndexPath &ip);
    // The item at the row; nil outside the list.
    virtual sys::Value getItem(qint64 row);
    virtual qint64 getRowNumber();
    void sendAction(const sys::Value &action, const sys::Value &data, qint64 index) override;
    // The named operation of the registry with the other four values; nil when none is named so.
    virtual sys::Value doModel2UI(const QString &selector, const sys::Value &item, qint32 width,
        const ui::IndexPath &ip, bool onlyHeight);

    // Made on first use from listDataClassName (a plain list when the name is unknown).
    ZQListData *listData();
    void refresh();
    void getMoreDataList();
    void beginRefresh();
    void setInfos(const sys::Value &entry);
    void updateContentHeight();
    void updateRefreshText();

    void dataEvent(ZQData *data, qint64 error, qint64 ope, const QString &error_message,
        const sys::Value &params) override;

    bool needRefresh() const { return _needRefresh; }
    void setNeedRefresh(bool on) { _needRefresh = on; }
    bool no_push_refresh() const { return _no_push_refresh; }
    bool has_error_cell() const { return _has_error_cell; }
    bool loading_tip() const { return _loading_tip; }
    void setLoading_tip(bool on) { _loading_tip = on; }
    bool isEdit() const { return _isEdit; }
    void setIsEdit(bool on) { _isEdit = on; }
    ui::TableView *tableView() const { return _tableView; }
    // A screen with its own table sets it before its view loads.
    void setTableView(ui::TableView *table) { _tableView = table; }
    NoDataCell *noDataTableViewCell() const { return _noDataTableViewCell; }
    ErrorCell *networkErrorTableViewCell() const { return _networkErrorTableViewCell; }
    QString get_more() const { return _get_more; }
    double specialview_height() const { return _specialview_height; }
    QString name() const { return _name; }
    QString classCell() const { return _classCell; }
    QString selectedClass() const { return _selectedClass; }
    QString selectedTitle() const { return _selectedTitle; }
    sys::Value infoDic() const { return _infoDic; }
    qint64 refreshTip() const { return _refreshTip; }
    ui::RefreshHeader *refreshHeader() const { return _header; }
    ui::RefreshFooter *refreshFooter() const { return _footer; }

    // Table data source and delegate.
    int numberOfSectionsInTableView(ui::TableView *table) override;
    int numberOfRowsInSection(ui::TableView *table, int section) override;
    ui::TableViewCell *cellForRowAtIndexPath(
        ui::TableView *table, const ui::IndexPath &ip) override;
    double heightForRowAtIndexPath(ui::TableView *table, const ui::IndexPath &ip) override;
    ui::View *viewForHeaderInSection(ui::TableView *table, int section) override;
    void didSelectRowAtIndexPath(ui::TableView *table, const ui::IndexPath &ip) override;
    bool canEditRowAtIndexPath(ui::TableView *table, const ui::IndexPath &ip) override;
    ui::TableViewCell::EditingStyle editingStyleForRowAtIndexPath(
        ui::TableView *table, const ui::IndexPath &ip) override;
    void commitEditingStyle(ui::TableView *table, ui::TableViewCell::EditingStyle style,
        const ui::IndexPath &ip) override;

protected:
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewDidAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;

private:
    void updateFooterVisibility();
    void detach();

    bool _needRefresh = true;
    bool _no_push_refresh = false;
    bool _has_error_cell = false;
    bool _loading_tip = false;
    bool _isEdit = false;
    QPointer<ZQListData> _listData;
    QPointer<ui::TableView> _tableView;
    QPointer<NoDataCell> _noDataTableViewCell;
    QPointer<ErrorCell> _networkErrorTableViewCell;
    QString _get_more;
    double _specialview_height = 0;
    QString _name;
    QString _classCell;
    QString _selectedClass;
    QString _selectedTitle;
    sys::Value _infoDic;
    qint64 _refreshTip = 0;
    QPointer<ui::RefreshHeader> _header;
    QPointer<ui::RefreshFooter> _footer;
    QPointer<ui::View> _sectionHeader;
    // Each refresh's text update, dropped with the screen.
    QObject _refreshTextContext;
};

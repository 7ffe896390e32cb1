// 站内细分: the institution's pages with their page views, share and exit rate over a range,
// page by page with a pull-up footer.
#pragma once

#include "framework/BaseViewController.h"
#include "home/StatisticsSupport.h"

#include "sys/Value.h"
#include "ui/TableView.h"

#include <QPointer>

class DropDown;
namespace ui {
class RefreshFooter;
}

class ZQAllDetailDataViewController final : public BaseViewController,
                                            public ui::TableViewDataSource,
                                            public ui::TableViewDelegate {
    Q_OBJECT
public:
    static inline const QString kTitle = QStringLiteral("站内细分");
    static inline const QString kCellIdentifier = QStringLiteral("cell");
    static constexpr double kRowHeight = 50;
    static constexpr double kHeadingHeight = 40;

    explicit ZQAllDetailDataViewController(QObject *parent = nullptr);
    ~ZQAllDetailDataViewController() override;

    // A response to show first instead of asking (set before the view loads).
    sys::Value defaultDic() const { return _defaultDic; }
    void setDefaultDic(const sys::Value &dic) { _defaultDic = dic; }
    sys::Value cycleDic() const { return _cycleDic; }
    void setCycleDic(const sys::Value &dic) { _cycleDic = dic; }

    QString dateString() const { return _dateString; }
    QString dateServerString() const { return _dateServerString; }
    qint64 page() const { return _paging.page(); }
    qint64 total_page() const { return _paging.totalPage(); }
    const QList<sys::Value> &dataSource() const { return _paging.rows(); }
    QStringList cycleArray() const { return _cycleArray; }
    QStringList cycleArrayServer() const { return _cycleArrayServer; }

    ui::Button *selectDateBtn() const { return _selectDateBtn; }
    ui::TableView *tableView() const { return _tableView; }
    ui::RefreshFooter *footer() const { return _footer; }
    ui::View *noDataView() const { return _noDataView; }

    void click();
    void chooseRange(int index);
    void toIntroduce();
    void requestSerV();

    int numberOfRowsInSection(ui::TableView *, int section) override;
    ui::TableViewCell *cellForRowAtIndexPath(
        ui::TableView *table, const ui::IndexPath &ip) override;
    double heightForRowAtIndexPath(ui::TableView *, const ui::IndexPath &ip) override;

protected:
    void viewDidLoad() override;

private:
    void initCycleArray();
    void updateSource(qint64 generation, const sys::Value &data);
    void updatetableView();

    sys::Value _defaultDic;
    sys::Value _cycleDic;
    QString _dateString;
    QString _dateServerString;
    QStringList _cycleArray;
    QStringList _cycleArrayServer;
    StatisticsSupport::DetailPaging _paging;
    ui::View *_headView = nullptr;
    ui::Button *_selectDateBtn = nullptr;
    ui::TableView *_tableView = nullptr;
    ui::RefreshFooter *_footer = nullptr;
    QPointer<ui::View> _noDataView;
    QPointer<DropDown> _dropDown;
};

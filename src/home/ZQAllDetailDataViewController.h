// 站内细分: the institution's pages with their page views, share and exit rate over a range,
// page by page with a pull-up footer.
#pragma once

#include "home/StatisticsRangeViewController.h"
#include "home/StatisticsSupport.h"

namespace ui {
class RefreshFooter;
}

// Adds paging to the range screen of its base class, whose _rangeKey, _defaultDic and _tableView
// it uses directly.
class ZQAllDetailDataViewController final : public StatisticsRangeViewController {
    Q_OBJECT
public:
    static inline const QString kTitle = QStringLiteral("站内细分");
    static constexpr double kRowHeight = 50;

    explicit ZQAllDetailDataViewController(QObject *parent = nullptr);

    QString dateServerString() const { return _rangeKey; }
    qint64 page() const { return _paging.page(); }
    qint64 total_page() const { return _paging.totalPage(); }
    // A reference into _paging, not a copy: its content changes when an answer is taken in.
    const QList<sys::Value> &dataSource() const { return _paging.rows(); }

    ui::RefreshFooter *footer() const { return _footer; }

    void toIntroduce() override;
    // Call it only after the view has loaded, as its answer handlers use the footer without a null
    // check.
    void requestSerV();

    int numberOfRowsInSection(ui::TableView *, int section) override;
    ui::TableViewCell *cellForRowAtIndexPath(
        ui::TableView *table, const ui::IndexPath &ip) override;

protected:
    void viewDidLoad() override;
    void rangeChosen() override;

private:
    // The generation must come from _paging.nextGeneration(); _paging decides by it whether the
    // data is taken in.
    void updateSource(qint64 generation, const sys::Value &data);
    void updatetableView();

    StatisticsSupport::DetailPaging _paging;
    // Null until viewDidLoad() attaches it to the table.
    ui::RefreshFooter *_footer = nullptr;
};

// 来源分析: where the visitors came from over a range, as a pie with its legend and a table of
// the visitors and order rate per source.
#pragma once

#include "framework/BaseViewController.h"

#include "sys/Value.h"
#include "ui/TableView.h"

#include <QPointer>

class DropDown;
class PieChartContentView;

class ZQStreamAnalysisViewController final : public BaseViewController,
                                             public ui::TableViewDataSource,
                                             public ui::TableViewDelegate {
    Q_OBJECT
public:
    static inline const QString kTitle = QStringLiteral("来源分析");
    static inline const QString kCellIdentifier = QStringLiteral("cell");
    static constexpr double kRowHeight = 45;
    static constexpr double kHeadingHeight = 40;

    explicit ZQStreamAnalysisViewController(QObject *parent = nullptr);
    ~ZQStreamAnalysisViewController() override;

    sys::Value defaultDic() const { return _defaultDic; }
    void setDefaultDic(const sys::Value &dic) { _defaultDic = dic; }
    sys::Value cycleDic() const { return _cycleDic; }
    void setCycleDic(const sys::Value &dic) { _cycleDic = dic; }

    QString dateString() const { return _dateString; }
    QString dateServerString() const { return _dateServerString; }
    QStringList cycleArray() const { return _cycleArray; }
    QStringList cycleArrayServer() const { return _cycleArrayServer; }

    ui::Button *selectDateBtn() const { return _selectDateBtn; }
    ui::View *chartView() const { return _chartView; }
    PieChartContentView *pieChartView() const { return _pieChartView; }
    ui::TableView *tableView() const { return _tableView; }
    ui::View *noDataView() const { return _noDataView; }

    // The texts of row `index`: source, visitors and "%g%%" of the rate; a shorter array
    // gives "" for its cell.
    static QStringList rowTexts(const sys::Value &series, qsizetype index);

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
    void updateSource();
    void updateTable();

    sys::Value _defaultDic;
    sys::Value _cycleDic;
    QString _dateString;
    QString _dateServerString;
    QStringList _cycleArray;
    QStringList _cycleArrayServer;
    sys::ArrayPtr _dataSource;
    ui::View *_headView = nullptr;
    ui::Button *_selectDateBtn = nullptr;
    ui::View *_chartView = nullptr;
    PieChartContentView *_pieChartView = nullptr;
    ui::TableView *_tableView = nullptr;
    QPointer<ui::View> _noDataView;
    QPointer<DropDown> _dropDown;
};

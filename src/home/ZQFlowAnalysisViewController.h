// A trend of page views (浏览量) or visitors (访客数): the range button, a line chart with its
// y axis and the daily figures newest first; a new range asks the server again.
#pragma once

#include "framework/BaseViewController.h"
#include "framework/DropDown.h"
#include "framework/KTLineChartView.h"

#include "sys/Value.h"
#include "ui/TableView.h"

#include <QPointer>

class ZQFlowAnalysisViewController final : public BaseViewController,
                                           public ui::TableViewDataSource,
                                           public ui::TableViewDelegate,
                                           public KTLineChartViewDelegate {
    Q_OBJECT
public:
    static inline const QString kCellIdentifier = QStringLiteral("cell");
    static constexpr double kRowHeight = 50;
    static constexpr double kChartAreaHeight = 167;
    static constexpr double kHeadingHeight = 40;

    explicit ZQFlowAnalysisViewController(QObject *parent = nullptr);
    ~ZQFlowAnalysisViewController() override;

    // 1: page views; any other value: visitors.
    qint64 type() const { return _type; }
    void setType(qint64 type) { _type = type; }
    sys::Value defaultDic() const { return _defaultDic; }
    void setDefaultDic(const sys::Value &dic) { _defaultDic = dic; }
    sys::Value cycleDic() const { return _cycleDic; }
    void setCycleDic(const sys::Value &dic) { _cycleDic = dic; }

    QString dateString() const { return _dateString; }
    QString dataSerVerString() const { return _dataSerVerString; }
    QString cycleSerVerString() const { return _cycleSerVerString; }
    QStringList cycleArray() const { return _cycleArray; }
    QStringList cycleArrayServer() const { return _cycleArrayServer; }
    QStringList dataSource() const { return _dataSource; }
    QList<sys::Value> valueSourse() const { return _valueSourse; }

    ui::Button *selectDateBtn() const { return _selectDateBtn; }
    KTLineChartView *lineChartView() const { return _lineChartView; }
    ui::TableView *tableView() const { return _tableView; }
    ui::View *noDataView() const { return _noDataView; }
    DropDown *dropDown() const { return _dropDown; }

    void click();
    // Row `index` of the drop-down chosen.
    void chooseRange(int index);
    void toIntroduce();
    void requestServer();

    int numberOfRowsInSection(ui::TableView *, int section) override;
    ui::TableViewCell *cellForRowAtIndexPath(
        ui::TableView *table, const ui::IndexPath &ip) override;
    double heightForRowAtIndexPath(ui::TableView *, const ui::IndexPath &ip) override;

protected:
    void viewDidLoad() override;

private:
    void initCycleArray();
    void sourseUpdate();
    void updateChartData();
    void updateTable();

    qint64 _type = 1;
    sys::Value _defaultDic;
    sys::Value _cycleDic;
    QString _dateString;
    QString _dataSerVerString;
    QString _cycleString;
    QString _cycleSerVerString;
    QStringList _cycleArray;
    QStringList _cycleArrayServer;
    QStringList _dataSource;
    QList<sys::Value> _valueSourse;
    bool _placeholder = false;
    ui::View *_headView = nullptr;
    ui::Button *_selectDateBtn = nullptr;
    ui::Button *_selectCycleBtn = nullptr;
    ui::View *_chartView = nullptr;
    KTLineChartView *_lineChartView = nullptr;
    ui::TableView *_tableView = nullptr;
    QPointer<ui::View> _noDataView;
    QPointer<DropDown> _dropDown;
};

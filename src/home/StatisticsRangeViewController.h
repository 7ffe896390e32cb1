// What the statistics screens over a chosen range share: the range bar with its drop-down, the
// range map the server sends with its figures, the "?" explanation button, the table under the
// header with its column headings, and the no-data view.
#pragma once

#include "framework/BaseViewController.h"

#include "sys/Value.h"
#include "ui/TableView.h"

#include <QPointer>
#include <QStringList>

class DropDown;
namespace ui {
class Label;
}

class StatisticsRangeViewController : public BaseViewController,
                                      public ui::TableViewDataSource,
                                      public ui::TableViewDelegate {
    Q_OBJECT
public:
    static inline const QString kCellIdentifier = QStringLiteral("cell");
    static constexpr double kHeadingHeight = 40;

    ~StatisticsRangeViewController() override;

    // A response to show first instead of asking (set before the view loads).
    sys::Value defaultDic() const { return _defaultDic; }
    void setDefaultDic(const sys::Value &dic) { _defaultDic = dic; }
    // The range map ("7", "30", "90" to booleans) handed over with it.
    sys::Value cycleDic() const { return _cycleDic; }
    void setCycleDic(const sys::Value &dic) { _cycleDic = dic; }

    // The current range's label and the offered ranges' labels, as the bar shows them.
    QString dateString() const;
    QStringList cycleArray() const;
    QStringList cycleArrayServer() const { return _cycleArrayServer; }

    ui::Button *selectDateBtn() const { return _selectDateBtn; }
    ui::TableView *tableView() const { return _tableView; }
    ui::View *noDataView() const { return _noDataView; }
    DropDown *dropDown() const;

    void click();
    // Row `index` of the drop-down chosen: the range becomes current and is asked for.
    void chooseRange(int index);
    virtual void toIntroduce() = 0;

    double heightForRowAtIndexPath(ui::TableView *, const ui::IndexPath &ip) override;

protected:
    // Starts on the range `defaultRangeKey` (also the one offered without a range map); every
    // row is `rowHeight` high.
    StatisticsRangeViewController(
        const QString &defaultRangeKey, double rowHeight, QObject *parent);

    // The grey ground, the back arrow and the range the screen starts on; the title is the
    // screen's.
    void viewDidLoad() override;
    // Asks the server for the range just chosen (after the bar shows it).
    virtual void rangeChosen() = 0;

    // The offered ranges and the current one from the range map.
    void initCycleArray();
    // The range bar at the top of `header`, its button opening the drop-down, and the "?"
    // button of the navigation bar.
    void addRangeBar(ui::View *header, double buttonWidth, double arrowRight);
    // A grey strip of column headings at `y` in `header`.
    ui::View *addHeading(ui::View *header, double y);
    // A column heading's label in `heading`.
    static ui::Label *addHeadingLabel(
        ui::View *heading, const ui::Rect &frame, const QString &text, ui::TextAlignment alignment);
    // The table filling the screen with `header` above its rows, this screen its data source.
    void addTable(ui::View *header);
    void updateNoDataView(bool show);

    template <typename Cell> Cell *dequeueCell(ui::TableView *table)
    {
        auto *cell
            = qobject_cast<Cell *>(table->dequeueReusableCellWithIdentifier(kCellIdentifier));
        return cell ? cell : new Cell(ui::TableViewCell::Style::Default, kCellIdentifier);
    }

    sys::Value _defaultDic;
    sys::Value _cycleDic;
    QString _defaultRangeKey;
    double _rowHeight = 0;
    // The current range as the server names it.
    QString _rangeKey;
    QStringList _cycleArrayServer;
    ui::View *_headView = nullptr;
    ui::Button *_selectDateBtn = nullptr;
    ui::TableView *_tableView = nullptr;
    QPointer<ui::View> _noDataView;
    QPointer<DropDown> _dropDown;
};

// "所在地": the bank's region, a province and then one of its cities; the chosen path shows in
// grey rows above the list, and tapping one of them chooses again from that level.
#pragma once

#include "framework/BaseViewController.h"
#include "sys/Value.h"
#include "ui/TableView.h"

#include <QPointer>

#include <functional>
#include <memory>

class LevelSelectModel;
class ZQParamsObject;

class LocationListController final : public BaseViewController,
                                     public ui::TableViewDataSource,
                                     public ui::TableViewDelegate {
    Q_OBJECT
public:
    static inline const QString kTitle = QStringLiteral("所在地");
    static inline const QString kLoading = QStringLiteral("努力加载中");
    static inline const QString kCellIdentifier = QStringLiteral("locationListCellIdentifier");
    static constexpr double kRowHeight = 44;
    static constexpr qint64 kMaxLevelNum = 2;

    // The selection, and whether a city was chosen.
    using Callback = std::function<void(const std::shared_ptr<LevelSelectModel> &, bool)>;

    explicit LocationListController(QObject *parent = nullptr);
    ~LocationListController() override;

    void setCallback(Callback callback) { _callback = std::move(callback); }
    const std::shared_ptr<LevelSelectModel> &selectModel() const { return _selectModel; }
    const sys::ArrayPtr &rootList() const { return _rootList; }
    ui::TableView *tableView() const { return _tableView; }

    // Whether the row shows the chosen path (grey) rather than a region to choose.
    [[nodiscard]] bool isPathRow(int row) const;
    // The region a list row shows.
    [[nodiscard]] sys::Value listRegion(int row) const;

    int numberOfRowsInSection(ui::TableView *, int) override;
    ui::TableViewCell *cellForRowAtIndexPath(
        ui::TableView *table, const ui::IndexPath &ip) override;
    double heightForRowAtIndexPath(ui::TableView *, const ui::IndexPath &) override
    {
        return kRowHeight;
    }
    void didSelectRowAtIndexPath(ui::TableView *table, const ui::IndexPath &ip) override;

protected:
    void viewDidLoad() override;
    void viewDidLayoutSubviews() override;

private:
    std::shared_ptr<ZQParamsObject> levelObject(qint64 level) const;
    void loadCities(const std::shared_ptr<ZQParamsObject> &province);

    std::shared_ptr<LevelSelectModel> _selectModel;
    sys::ArrayPtr _rootList;
    Callback _callback;
    QPointer<ui::TableView> _tableView;
};

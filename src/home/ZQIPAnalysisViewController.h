// 流量分析: the traffic summary. Trend cards of page views and visitors, the member-only
// source, region and page analyses, the recent visitors and the invitation to share the home
// page; it hands each detail screen its part of the summary.
#pragma once

#include "framework/BaseViewController.h"

#include "sys/Value.h"
#include "ui/TableView.h"

// Acts as data source and delegate of its own table, so section counts, cells, heights and taps
// are all answered by this one object. The summary is kept as separate sys::Value members, one for
// each part, which lets a part be read or passed on without the rest.
class ZQIPAnalysisViewController final : public BaseViewController,
                                         public ui::TableViewDataSource,
                                         public ui::TableViewDelegate {
    Q_OBJECT
public:
    // Being inline, these strings can be defined in the header and shared by every source file
    // that includes it.
    static inline const QString kTitle = QStringLiteral("流量分析");
    // Held as plain text, so the compiler will not notice if the screen it refers to is renamed.
    static inline const QString kVisitorScreen = QStringLiteral("VisitorListViewController");
    static inline const QString kVipPagePath = QStringLiteral("/mobilevip/main.html");
    static inline const QString kVipAlertTitle = QStringLiteral("提示");
    static inline const QString kVipAlertMessage
        = QStringLiteral("亲，此数据暂时只对会员开放，开通会员查看更多数据。");
    static inline const QString kVipAlertCancel = QStringLiteral("暂不开通");
    static inline const QString kVipAlertOpen = QStringLiteral("马上开通");
    static constexpr qint64 kHomePageShareType = 6;

    explicit ZQIPAnalysisViewController(QObject *parent = nullptr);

    // The getters from here to dicShareInfo() return by value: assigning to a result leaves the
    // controller's own member as it was.
    bool isVip() const { return _isVip; }
    sys::Value pvInfo() const { return _pvInfo; }
    sys::Value uvInfo() const { return _uvInfo; }
    sys::Value sourceInfo() const { return _sourceInfo; }
    sys::Value locationInfo() const { return _locationInfo; }
    sys::Value dicVisitorInfo() const { return _dicVisitorInfo; }
    sys::Value dicShareInfo() const { return _dicShareInfo; }
    // Not const, unlike the getters above, so it can't be called through a const controller.
    ui::TableView *tableView();

    void toPVLine();
    void toUVLine();
    void topieStream();
    void locationAnaylsis();
    void toSourceAnalysis();
    void toLocationAnalysis();
    void toStationAnalysis();
    void toLastUV();
    void showVipAlert();
    void toVipCenter();
    void toShare();
    void toIntroduce();

    // These answers must agree with one another. The section and row counts bound the index paths
    // that the cell, height and selection methods have to handle, so a new section or row touches
    // all of them.
    int numberOfSectionsInTableView(ui::TableView *) override;
    int numberOfRowsInSection(ui::TableView *, int section) override;
    ui::TableViewCell *cellForRowAtIndexPath(
        ui::TableView *table, const ui::IndexPath &ip) override;
    double heightForRowAtIndexPath(ui::TableView *, const ui::IndexPath &ip) override;
    double heightForHeaderInSection(ui::TableView *, int section) override;
    double heightForFooterInSection(ui::TableView *, int section) override;
    ui::View *viewForHeaderInSection(ui::TableView *, int section) override;
    ui::View *viewForFooterInSection(ui::TableView *, int section) override;
    void didSelectRowAtIndexPath(ui::TableView *table, const ui::IndexPath &ip) override;

protected:
    void viewDidLoad() override;
    void viewDidAppear(bool animated) override;

private:
    void requeseServer();
    // Static, so the answer depends on the value passed in and not on the controller's state.
    static bool has(const sys::Value &value);

    ui::TableView *_tableView = nullptr;
    // False until set, so a fresh controller reports a non-member.
    bool _isVip = false;
    sys::Value _pvInfo;
    sys::Value _uvInfo;
    sys::Value _sourceInfo;
    sys::Value _locationInfo;
    sys::Value _dicVisitorInfo;
    sys::Value _dicShareInfo;
};

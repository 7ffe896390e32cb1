// The "报名收款" hub: its one row opens the one-to-one charge form, a control opens the sign-up
// records, and institutions on the platform's white list read under the list that class-course
// charging has moved to the web back office.
#pragma once

#include "framework/BaseViewController.h"
#include "ui/Button.h"
#include "ui/TableView.h"

#include <QPointer>

// Acts as data source and delegate of its own table, so viewDidLoad must hand this object to the
// table for the overrides below to be called.
class SignUpAndChargeVC final : public BaseViewController,
                                public ui::TableViewDataSource,
                                public ui::TableViewDelegate {
    Q_OBJECT
public:
    static inline const QString kClassName = QStringLiteral("SignUpAndChargeVC");
    static inline const QString kTitle = QStringLiteral("报名收款");
    // The name signUpRecordAction passes to makeScreen.
    static inline const QString kRecordsScreen = QStringLiteral("SignUpRecordViewController");
    static inline const QString kRecordsTitle = QStringLiteral("报名记录");
    static inline const QString kOneToOneTitle = QStringLiteral("一对一课程报名");
    static inline const QString kClickEvent = QStringLiteral("sy_baomingshoukuan_click");
    // "%@" is replaced by the reason of the failed request.
    static inline const QString kFastPayFailed = QStringLiteral("获取快速收费地址失败：%@");
    static inline const QString kWhiteListNotice
        = QStringLiteral("为了保证您的支付安全，我们将暂停对APP中班课报名收款功能的支持。您可以登录"
                         "PC后台，从报名中使用该功能。");
    static constexpr double kRowHeight = 45;
    static constexpr double kHeaderHeight = 10;
    // Footer height on the white list: the label's top margin of 10 plus its height of 50.
    static constexpr double kNoticeHeight = 60;

    explicit SignUpAndChargeVC(QObject *parent = nullptr);
    ~SignUpAndChargeVC() override;

    // Null until viewDidLoad has run.
    ui::TableView *tableView() const { return _tableView; }
    ui::Button *recordsButton() const { return _recordsButton; }
    QString fastPayUrl() const { return _fastPayUrl; }
    bool isWhiteList() const { return _isWhiteList; }
    bool isShowFirstLine() const { return _isShowFirstLine; }

    void signUpRecordAction(QObject *sender);

    // The section number is ignored, as it is for the heights and the footer.
    int numberOfRowsInSection(ui::TableView *, int) override { return 1; }
    ui::TableViewCell *cellForRowAtIndexPath(
        ui::TableView *table, const ui::IndexPath &ip) override;
    double heightForRowAtIndexPath(ui::TableView *, const ui::IndexPath &) override
    {
        return kRowHeight;
    }
    double heightForHeaderInSection(ui::TableView *, int) override { return kHeaderHeight; }
    double heightForFooterInSection(ui::TableView *, int) override;
    ui::View *viewForFooterInSection(ui::TableView *table, int section) override;
    void didSelectRowAtIndexPath(ui::TableView *table, const ui::IndexPath &ip) override;

protected:
    void viewDidLoad() override;
    void viewDidLayoutSubviews() override;

private:
    // Guarded pointers: they turn null when the widget is destroyed, and the layout code tests
    // them for that.
    QPointer<ui::TableView> _tableView;
    QPointer<ui::Button> _recordsButton;
    // Empty until the quick-charge request succeeds.
    QString _fastPayUrl;
    // Read from the shared course info model in viewDidLoad; decides the footer's height and
    // whether its notice shows.
    bool _isWhiteList = false;
    // Reports true until a successful answer replaces it with its "isShow" value.
    bool _isShowFirstLine = true;
};

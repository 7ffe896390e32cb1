// The developer screen "测试工具": the build number and the server environment the app talks
// to. A change is stored at once and needs a restart, so the screen ends the process after it.
// A second section lists the screens the app gives no entry (ViewControllerManager::
// addTestPanelScreen); a row opens its screen through the screen registry. Only debug builds
// link it and offer a way to open it.
#pragma once

#include "framework/BaseViewController.h"
#include "shell/ViewControllerManager.h"
#include "ui/ActionSheet.h"
#include "ui/TableView.h"

#include <QList>
#include <QPointer>

#include <functional>

class TestPanelViewController final : public BaseViewController,
                                      public ui::TableViewDataSource,
                                      public ui::TableViewDelegate {
    Q_OBJECT
public:
    static inline const QString kTitle = QStringLiteral("测试工具");
    static inline const QString kCellID = QStringLiteral("CellID");
    static inline const QString kRowText = QStringLiteral("设置服务器环境");
    static inline const QString kSheetTitle = QStringLiteral("选择要切换的环境");
    static inline const QString kCancelTitle = QStringLiteral("取消");
    static inline const QString kDoneTitle = QStringLiteral("切换成功");
    static inline const QString kDoneMessage = QStringLiteral("必须重新启动app设置才生效");
    static inline const QString kQuitTitle = QStringLiteral("退出程序");
    static inline const QString kBuildFormat = QStringLiteral("build:%@");

    // Ends the process with the status (std::exit unless a test replaces it).
    using Terminator = std::function<void(int status)>;
    static void setTerminator(Terminator terminator);

    explicit TestPanelViewController(QObject *parent = nullptr);
    ~TestPanelViewController() override;

    // "Test", "Beta", "WWW", "Dev" for 0 to 3; a null text otherwise.
    static QString environmentName(qint64 type);

    ui::TableView *tableView() const { return _tableView; }
    ui::ActionSheet *actionSheet() const { return _actionSheet; }
    void updateDeployTypeStr(ui::TableViewCell *cell);

    int numberOfSectionsInTableView(ui::TableView *) override;
    int numberOfRowsInSection(ui::TableView *, int section) override;
    ui::TableViewCell *cellForRowAtIndexPath(
        ui::TableView *table, const ui::IndexPath &ip) override;
    double heightForFooterInSection(ui::TableView *, int section) override;
    void didSelectRowAtIndexPath(ui::TableView *table, const ui::IndexPath &ip) override;

    void viewDidLayoutSubviews() override;

protected:
    void viewDidLoad() override;

private:
    void sheetDismissed(int index);
    void openScreenRow(int row);

    ui::TableView *_tableView = nullptr;
    QPointer<ui::ActionSheet> _actionSheet;
    // Read when the screen loads: rows added later show on the next opening.
    QList<ViewControllerManager::TestPanelScreen> _screenRows;
};

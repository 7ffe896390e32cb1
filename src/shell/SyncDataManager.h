// Asks the platform for a reminder each time the app becomes active while the main tabs show,
// and shows it in one alert whose "查看详情" opens the reminder's page.
#pragma once

#include "shell/ShellInterfaces.h"
#include "shell/SyncSimpleData.h"
#include "ui/AlertView.h"

#include <QObject>
#include <QPointer>

class SyncDataManager final : public QObject, public SyncDataManagerInterface {
    Q_OBJECT
public:
    static inline const QString kDetailTitle = QStringLiteral("查看详情");

    static SyncDataManager *shareInstance();
    SyncDataManager();
    ~SyncDataManager() override;

    bool enable() const { return _enable; }
    SyncSimpleData *data() const { return _data; }
    // The reminder alert on screen now; null when none.
    ui::AlertView *alertVC() const { return _alertVC; }

    void start() override;
    void cancel() override;
    void applicationDidBecomeActive() override;
    void applicationDidEnterBackgroud() override;
    void startSync();
    void cancelSync();
    void handleSyncData();
    void show(const std::shared_ptr<RemindModel> &remind);

private:
    bool _enable = false;
    SyncSimpleData *_data = nullptr;  // child
    QPointer<ui::AlertView> _alertVC;
};

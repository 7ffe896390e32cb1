// The server reminder's data: one POST to "/service/remind.do", the answer cached in the
// signed-in account's folder under the class name, read as a SyncModel.
#pragma once

#include "api/ZQSimpleData.h"
#include "shell/SyncModel.h"

#include <memory>

class SyncSimpleData final : public ZQSimpleData {
    Q_OBJECT
public:
    static inline const QString kRemindPath = QStringLiteral("/service/remind.do");

    explicit SyncSimpleData(QObject *parent = nullptr);

    QString getCacheKey() const override { return QStringLiteral("SyncSimpleData"); }
    // The current data parsed; a failed parse answers the last good model (null at first).
    std::shared_ptr<SyncModel> sync_data();

protected:
    void doRefreshOperation(TaskQueue *queue) override;

private:
    std::shared_ptr<SyncModel> _model;
};

// The IM transport without a standing connection: chat messages go as single REST requests, and
// new messages are found by asking the polling delegate for a pull after a delay that grows
// 2, 4, 6, 8, 10 s while nothing arrives and drops back to the first whenever messages arrive or
// a chat is open. After every send and poll it judges the network by the average duration of
// its recent requests. Everything runs on the main thread.
#pragma once

#include "im/core/ZQIMAbstractEngine.h"

#include <QList>

#include <memory>

class ZQTimer;

class ZQIMHttpEngine final : public ZQIMAbstractEngine {
    Q_OBJECT
public:
    static constexpr double kPollingTick = 1.0;

    ZQIMHttpEngine();
    ~ZQIMHttpEngine() override;

    void start() override;
    void stop() override;
    void syncConfig() override;
    void postMessage(const std::shared_ptr<IMMessage> &message) override;
    void postPullRequest(qint64 lastUserMsgId, const QString &excludeUserMsgs,
        const QString &groupsLastMsgIds, qint64 currentGroup) override;

    // One tick of the timer.
    void handlePollingEvent();
    // The next delay of the list (the last one stays).
    void nextPollingAt();
    void resetPollingIndex();
    // The efficiency of the recent requests to the delegate; nothing below 10 of them.
    void checkNetworkQuality();

    // The 1 s timer in the common modes, made on first use.
    std::shared_ptr<ZQTimer> pollingTimer();
    const QList<qint64> &im_polling_delta() const { return _im_polling_delta; }
    void setIm_polling_delta(const QList<qint64> &delays) { _im_polling_delta = delays; }

    qint64 pollingIndex() const { return _pollingIndex; }
    qint64 heatBeatIndex() const { return _heatBeatIndex; }
    bool bIsPollingRequesting() const { return _bIsPollingRequesting; }
    // The delay in force: 0 without a list; an index past its end counts as its last entry.
    qint64 currentDelay() const;

private:
    qint64 _pollingIndex = -1;
    qint64 _heatBeatIndex = 0;
    bool _bIsPollingRequesting = false;
    std::shared_ptr<ZQTimer> _pollingTimer;
    QList<qint64> _im_polling_delta{2, 4, 6, 8, 10};
};

// The IM transport over one standing WebSocket session: logs in, keeps a heartbeat every 120 s,
// sends chat messages and pull requests as JSON text frames matched to their answers by a sign,
// fails a send that finds no open connection within 5 s or no answer within 10 s (a pull has no
// time-out: offline, every pull waits for the next open), turns the service's "message_new"
// pushes into poll requests (at most one in 5 s), and reconnects and logs in again 2 s after a
// drop while active. Six reconnect attempts in a row without a login
// answer report efficiency 3, so the service falls back to HTTP polling.
//
// Every piece of its state lives on the main thread; call it there. The two time-out task
// queues only decide on their worker threads whether a send goes out or fails, and hand that
// step to the main thread.
#pragma once

#include "im/core/TimeOutTaskQueue.h"
#include "im/core/ZQIMAbstractEngine.h"

#include "sys/Dispatch.h"
#include "sys/Value.h"

#include <QString>

#include <map>
#include <memory>

class IMMessage;
class ZQWebSocketBase;

namespace sys {
class Timer;
}

// One request sent and not yet answered.
class RequestItem final {
public:
    static inline const QString kPostMessage = QStringLiteral("message_send_req");
    static inline const QString kPullMessage = QStringLiteral("message_pull_req");

    static RequestItem initWithRequestPostMessage(const std::shared_ptr<IMMessage> &message);
    static RequestItem initWithRequestPullMessage();

    QString requestType;
    std::shared_ptr<IMMessage> message;  // none for a pull
};

// Parameters as one "key=value&key=value" text, in the dictionary's key order. Escapes nothing:
// callers escape the values first.
namespace NSDictionarySocketParams {
QString socketParamsString(const sys::DictionaryPtr &params);
}

class ZQIMSocketEngine final : public ZQIMAbstractEngine {
    Q_OBJECT
public:
    // Deployment settings: the WebSocket address of each debug mode (0, 1, 2) and the word of
    // the service inside the login token.
    static constexpr const char *kSocketDevelopmentKey = "imSocketDevelopment";
    static constexpr const char *kSocketBetaKey = "imSocketBeta";
    static constexpr const char *kSocketProductionKey = "imSocketProduction";
    static constexpr const char *kSocketTokenWordKey = "imSocketTokenWord";

    // Frame types.
    static inline const QString kMessageTypeKey = QStringLiteral("message_type");
    static inline const QString kLogin = QStringLiteral("session_record");
    static inline const QString kLoginAnswer = QStringLiteral("session_record_res");
    static inline const QString kHeartBeat = QStringLiteral("heart_beat");
    static inline const QString kSendAnswer = QStringLiteral("message_send_res");
    static inline const QString kPullAnswer = QStringLiteral("message_pull_res");
    static inline const QString kMessageNew = QStringLiteral("message_new");
    static constexpr qint64 kEndType = 2;

    static constexpr double kHeartBeatInterval = 120.0;
    static constexpr double kReconnectDelay = 2.0;
    static constexpr double kMessageNewInterval = 5.0;
    static constexpr qint64 kSendWaitSeconds = 5;
    static constexpr qint64 kAnswerWaitSeconds = 10;
    static constexpr qint64 kRetryLimit = 6;
    static inline const QString kTimeOutReason = QStringLiteral("网络连接超时，请稍后重试");

    ZQIMSocketEngine();
    ~ZQIMSocketEngine() override;

    void start() override;
    void stop() override;
    void syncConfig() override;
    void postMessage(const std::shared_ptr<IMMessage> &message) override;
    void postPullRequest(qint64 lastUserMsgId, const QString &excludeUserMsgs,
        const QString &groupsLastMsgIds, qint64 currentGroup) override;
    // The sends still waiting for a connection, and those whose frame still waits in the
    // client's queue. A send already written to a connection that is gone can no longer be
    // answered: it fails now (a pull may bring its echo), as nobody would hear its time-out.
    std::vector<std::shared_ptr<IMMessage>> takeUnsentMessages() override;

    // Queues or sends the login frame (at most one waits); active from now on.
    void doLogin();
    void doHeartbeat();
    // While active: one more attempt counted, and the client's reconnect and a login 2 s later.
    void reconnect();
    void didReciveMessage(const sys::DictionaryPtr &frame);
    void dealPostMessage(const sys::Value &response, const QString &sign);
    void dealPullMessage(const sys::Value &response, const QString &sign);
    // Efficiency 3 to the delegate once the count reaches 6.
    void checkNetworkEfficiency();

    sys::DictionaryPtr construct_login_req() const;
    sys::DictionaryPtr construct_heart_beat() const;
    sys::DictionaryPtr construct_req_param(
        const sys::DictionaryPtr &params, const QString &messageType, const QString &sign) const;
    // A new sign: the current time in seconds with six decimals, moved on by a microsecond
    // when it would repeat one already handed out (virtual time stands still in tests, and two
    // sends may share a microsecond).
    static QString uuidString();
    // Percent-encodes every byte outside the unreserved set; null stays null.
    static QString URLEncodedString(const QString &text);
    // The WebSocket address of a debug mode from the deployment settings; null outside 0 to 2.
    static QString socketAddressForDebugMode(qint64 debugMode);

    // The connection, made on first use for the current debug mode.
    ZQWebSocketBase *webSocketClient();
    const std::map<QString, RequestItem> &requestQueue() const { return _requestQueue; }
    double receiveMessageNewTime() const { return _receiveMessageNewTime; }
    qint64 retryConnectCount() const { return _retryConnectCount; }
    void setRetryConnectCount(qint64 count);
    QString device() const { return _device; }
    QString token() const { return _token; }
    const TimeOutTaskQueuePtr &sendMsgQueue() const { return _sendMsgQueue; }
    const TimeOutTaskQueuePtr &sendMsgResponseQueue() const { return _sendMsgResponseQueue; }
    // Whether the heartbeat timer is running.
    bool isHeartBeating() const;
    bool hasScheduledReconnect() const { return _reconnectCall.isPending(); }

private:
    void clientStateChanged(qint64 state);
    // Whether the client's URL may be used: wss, or ws on a loopback host only.
    bool clientUrlAllowed();
    // Sends, or keeps at most one waiting frame of the type: a newer one takes its place.
    void sendReplacingWaiting(const sys::DictionaryPtr &frame, const QString &type);
    void sendNow(const std::shared_ptr<IMMessage> &message);
    // Takes the message off the sends waiting for a connection; false when it is not there (a
    // successor engine took it over).
    bool takeWaiting(const std::shared_ptr<IMMessage> &message);
    void failTimedOut(const std::shared_ptr<IMMessage> &message);
    // The send of `sign` gives up on its answer after kAnswerWaitSeconds.
    void watchAnswer(const QString &sign);
    // A send unanswered fails.
    void answerTimedOut(const QString &sign);
    void reportSendFailure(const std::shared_ptr<IMMessage> &message, const sys::Error &error);
    sys::DictionaryPtr sendParams(const IMMessage &message) const;
    void cancelHeartBeat();

    double _receiveMessageNewTime = 0;
    std::map<QString, RequestItem> _requestQueue;
    // Sends offered to _sendMsgQueue that have neither gone out nor timed out.
    std::vector<std::shared_ptr<IMMessage>> _waitingSends;
    qint64 _retryConnectCount = 0;
    QString _device;
    QString _token;
    ZQWebSocketBase *_webSocketClient = nullptr;
    std::shared_ptr<sys::Timer> _heartBeatDispose;
    TimeOutTaskQueuePtr _sendMsgQueue;
    TimeOutTaskQueuePtr _sendMsgResponseQueue;
    sys::CallHandle _reconnectCall;
    bool _urlRefusalLogged = false;
};

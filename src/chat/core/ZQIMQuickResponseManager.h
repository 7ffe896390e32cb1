// The client of the IM service's four quick-reply endpoints: form POSTs on the IM host of the
// current debug mode, identified by the IM login token alone. No state and no instances.
#pragma once

#include "common/ZQCNNetworkUtil.h"
#include "common/ZQCNRequestParams.h"
#include "sys/Error.h"

#include <QString>

class QObject;

class ZQIMQuickResponseManager final {
public:
    ZQIMQuickResponseManager() = delete;

    // (the whole parsed reply, the reply's header fields, the request)
    using Success = ZQCNNetworkUtil::Success;
    using Failure = ZQCNNetworkUtil::Failure;

    static inline const QString kListPath = QStringLiteral("/tessel/getQuickResponseList");
    static inline const QString kAddPath = QStringLiteral("/tessel/addQuickResponse");
    static inline const QString kUpdatePath = QStringLiteral("/tessel/updateQuickResponse");
    static inline const QString kDeletePath = QStringLiteral("/tessel/deleteQuickResponse");
    static constexpr quint64 kTimeOut = 60;

    // Every operation: without an IM login nothing is sent and the failure block gets the IM
    // login error at once; a reply whose envelope "code" is not 0 (or that is no envelope)
    // reaches the failure block with the server's "msg" as the reason; an add whose reply
    // carries no "data"."id" fails too. Blocks run on the main thread, and not at all once
    // `context` (when given) is gone.
    static void getQuickResponseList(Success success, Failure failure, QObject *context = nullptr);
    static void addQuickResponseWithContent(
        const QString &content, Success success, Failure failure, QObject *context = nullptr);
    static void updateQuickResponseId(const QString &replyId, const QString &content,
        Success success, Failure failure, QObject *context = nullptr);
    static void deleteQuickResponseId(
        const QString &replyId, Success success, Failure failure, QObject *context = nullptr);

    // The reason text of a failure as screens show it.
    static inline const QString kNoIdReason = QStringLiteral("添加失败，请稍后重试");

private:
    static ZQCNRequestParamsPtr openRequest(const QString &path, const Failure &failure);
    static void send(const ZQCNRequestParamsPtr &params, bool needsId, Success success,
        Failure failure, QObject *context);
};

// The app API's endpoint catalogue: relative paths that the request manager joins to the
// signed-in account's host (face-to-face payment, lesson consumption, sharing, chat permission,
// the push report, older IM calls), and the remark-name call through the IM facade.
#pragma once

#include "api/APIWrapperFrame.h"

#include <QString>

#include <functional>

class QObject;
namespace sys {
class Decimal;
}

class APIWrapper {
public:
    static inline const QString kErrorDomain = QStringLiteral("APIWrapper");
    // Failure of the remark-name call for a user the IM store cannot give.
    static constexpr qint64 kUnknownUserCode = -2000;
    static inline const QString kUnknownUserText = QStringLiteral("不存在的用户，请重试");
    // The share type of the home page and the statistics screen, sent without a user number.
    static constexpr qint64 kOwnShareType = 6;

    // Blocks and a context object come last, as in the institution catalogue; the URL is the
    // path itself and code 11 is an ordinary failure.
    static sys::Error errorWithCode(qint64 code, const QString &reason);
    static qint64 GETHTTP(const QString &path, const sys::DictionaryPtr &parameter,
        APISuccessBlock success, APIFailureBlock failure, QObject *context);
    static qint64 POSTHttp(const QString &path, const sys::DictionaryPtr &parameter,
        APISuccessBlock success, APIFailureBlock failure, QObject *context);
    static qint64 POSTHttps(const QString &path, const sys::DictionaryPtr &parameter,
        APISuccessBlock success, APIFailureBlock failure, QObject *context);
    // A POSTHttp that moves money: never sent twice by the transport.
    static qint64 POSTOnce(const QString &path, const sys::DictionaryPtr &parameter,
        APISuccessBlock success, APIFailureBlock failure, QObject *context);

    // Face-to-face payment and lesson consumption.
    static qint64 getCourseListWithTeacherID(const QString &teacherId, APISuccessBlock success,
        APIFailureBlock failure, QObject *context);
    static qint64 getMoneyThreshold(
        APISuccessBlock success, APIFailureBlock failure, QObject *context);
    // The hours and the fee travel as the decimals' own text, so the server sees them exactly.
    static qint64 createPayUrlWithID(const QString &teacherId, const QString &courseID,
        const QString &courseName, const sys::Decimal &hours, const QString &lessonWay,
        const sys::Decimal &payMoney, APISuccessBlock success, APIFailureBlock failure,
        QObject *context);
    static qint64 checkPayStatus(
        const QString &url, APISuccessBlock success, APIFailureBlock failure, QObject *context);
    static void teacherListSuccess(
        APISuccessBlock success, APIFailureBlock failure, QObject *context);
    static void teacherUnfinishedP2POrder(const QString &teacherId, APISuccessBlock success,
        APIFailureBlock failure, QObject *context);
    static void purchaseDetail(const QString &purchaseId, APISuccessBlock success,
        APIFailureBlock failure, QObject *context);
    // The length and the fee travel as the decimals' own text, so the server's fee check sees
    // exactly what the screen computed.
    static qint64 createSubmitPayUrlWithTimeLength(const sys::Decimal &timeLength,
        const sys::Decimal &payMoney, const QString &purchaseId, APISuccessBlock success,
        APIFailureBlock failure, QObject *context);
    static qint64 createSubmitPayUrlWithSerialNumber(const QString &serialNumber,
        const sys::Decimal &payMoney, const QString &purchaseId, APISuccessBlock success,
        APIFailureBlock failure, QObject *context);
    static qint64 checkStatus(
        const QString &url, APISuccessBlock success, APIFailureBlock failure, QObject *context);

    // Share information, chat permission, notification report.
    // For share types other than 6 a user number is sent as a one-element list.
    static qint64 getShareInfo(qint64 shareType, const QString &userNumber, APISuccessBlock success,
        APIFailureBlock failure, QObject *context);
    static qint64 setPermitChat(
        bool permit, APISuccessBlock success, APIFailureBlock failure, QObject *context);
    static qint64 getPermitChatSuccess(
        APISuccessBlock success, APIFailureBlock failure, QObject *context);
    // Posted to the institution API address; only code 1 is a success (0 is a failure).
    static qint64 pushAnalyze(const QString &cc, const QString &type, APISuccessBlock success,
        APIFailureBlock failure, QObject *context);

    // IM calls of the app API that no screen uses any more.
    static qint64 loginWithUserName(const QString &userName, const QString &pwd,
        APISuccessBlock success, APIFailureBlock failure, QObject *context);
    static qint64 getInfoWithEname(
        const QString &ename, APISuccessBlock success, APIFailureBlock failure, QObject *context);
    static qint64 getGroupInfoWithEname(
        const QString &ename, APISuccessBlock success, APIFailureBlock failure, QObject *context);
    static qint64 getGroupMemberWithEname(
        const QString &ename, APISuccessBlock success, APIFailureBlock failure, QObject *context);
    static qint64 destroyGroupWithEname(
        const QString &ename, APISuccessBlock success, APIFailureBlock failure, QObject *context);
    static qint64 setGroupDNDWithEname(const QString &ename, bool status, APISuccessBlock success,
        APIFailureBlock failure, QObject *context);
    static qint64 getHisttoryMessage(const QString &chatName, qint64 page, qint64 timestamp,
        APISuccessBlock success, APIFailureBlock failure, QObject *context);
    static qint64 getGroupHisttoryMessage(const QString &groupId, qint64 page, qint64 timestamp,
        APISuccessBlock success, APIFailureBlock failure, QObject *context);

    // Sets a contact's remark name through the IM facade (no request of its own); returns 0.
    // Either block may be empty.
    static qint64 updateRemarkName(const QString &userId, qint64 type, const QString &remarkName,
        std::function<void()> success, std::function<void(const sys::Error &)> failure,
        QObject *context);
};

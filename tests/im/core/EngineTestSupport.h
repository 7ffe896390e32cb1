// The engine base's tests: a probe that is every engine delegate and makes every callback,
// writing what it received as one short line each, and the fake IM server seeded with the
// users, groups, uploads and files the operations act on.
#pragma once

#include "im/core/AutoResponseList.h"
#include "im/core/BaseResponse.h"
#include "im/core/Group.h"
#include "im/core/GroupDetail.h"
#include "im/core/IMMessage.h"
#include "im/core/NSErrorZQIM.h"
#include "im/core/PollingResultModel.h"
#include "im/core/SendMsgModel.h"
#include "im/core/SyncConfigModel.h"
#include "im/core/User.h"
#include "im/core/ZQIMAbstractEngine.h"
#include "im/core/ZQIMListData.h"

#include "im/core/NetWorkToolTestSupport.h"

#include "support/im/FakeIMStore.h"

#include <QObject>
#include <QStringList>

namespace imtest {

// Fields other than the number and role keep their defaults.
inline testsupport::FakeIMMember member(qint64 number, qint64 role)
{
    testsupport::FakeIMMember m;
    m.number = number;
    m.role = role;
    return m;
}

// Everything the engine reports, through a delegate, a callback or the filter, ends in one list,
// so the order between them can be checked too. The callbacks capture `this`, so the probe must be
// alive whenever one is invoked; tests also pass it to the engine as the last argument of such
// calls.
class EngineProbe : public QObject,
                    public IMEnginePostMessageDelegate,
                    public IMEngineSynContactDelegate,
                    public IMEnginePollingDelegate,
                    public IMEngineGetMessageDelegate,
                    public IMEngineSyncConfigDelegate,
                    public IMEngineNetworkEfficiencyDelegate {
public:
    // One line per event, in order of arrival. Tests compare the complete list, so changing a
    // format below means changing the expected lines as well.
    QStringList events;

    static QString flag(bool b) { return b ? QStringLiteral("true") : QStringLiteral("false"); }
    // "ok", "im <code> <reason>", "unbuilt" (the envelope did not build) or "net".
    static QString err(const sys::Error &e)
    {
        if (e.isNull())
            return QStringLiteral("ok");
        if (e.domain == NSErrorZQIM::kErrorDomain)
            return QStringLiteral("im %1 %2").arg(e.code).arg(NSErrorZQIM::zqim_Reason(e));
        if (e.domain == BaseResponse::kErrorDomain)
            return QStringLiteral("unbuilt");
        return QStringLiteral("net");
    }
    // A delivery error: where its domain came from, its code (not for the network's own) and
    // its "msg".
    static QString delivery(const sys::Error &e)
    {
        const QString msg = e.userInfo[ZQIMAbstractEngine::kDeliveryMsgKey].toString();
        if (e.domain.startsWith(QLatin1String("https://")))
            return QStringLiteral("url %1 %2").arg(e.code).arg(msg);
        if (e.domain == NSErrorZQIM::kErrorDomain)
            return QStringLiteral("im %1 %2").arg(e.code).arg(msg);
        return QStringLiteral("net ") + msg;
    }

    // Call this before the operation under test, or its events are lost. One object takes all six
    // delegate roles and the filter.
    void attach(ZQIMAbstractEngine &engine)
    {
        engine.setPostMessageDelegate(this);
        engine.setSynContactDelegate(this);
        engine.setPollingDelegate(this);
        engine.setGetMsgDelegate(this);
        engine.setSyncConfigDelegate(this);
        engine.setNetworkEfficiencyDelegate(this);
        engine.setErrCodeFilterCallback([this](qint64 code, const QString &msg) {
            // A null message is written as "null", while an empty one leaves nothing after the
            // blank, so the two stay distinguishable.
            events << QStringLiteral("filter %1 %2").arg(code).arg(msg.isNull() ? "null" : msg);
        });
    }

    // --- delegates ---
    void onPostMessageSucc(
        const std::shared_ptr<IMMessage> &, const std::shared_ptr<SendMsgModel> &) override
    {
        events << QStringLiteral("sent");
    }
    void onPostMessageFail(const std::shared_ptr<IMMessage> &m, const sys::Error &e) override
    {
        // The type tells image from audio uploads, and -1 stands for a null message. The delivery
        // text is appended after arg() has run, so a percent sign in it is not taken for a place
        // marker.
        events << QStringLiteral("fail %1 ").arg(m ? m->msg_t : -1) + delivery(e);
    }
    void onPostMessageAchiveSucc(
        const std::shared_ptr<IMMessage> &m, const std::shared_ptr<PostAchiveModel> &r) override
    {
        // A null result and a result without an address both read "nourl".
        events << QStringLiteral("achive %1 %2")
                      .arg(m ? m->msg_t : -1)
                      .arg(r && !r->url.isEmpty() ? "url" : "nourl");
    }
    void didSyncContacts(const std::shared_ptr<MyContactsModel> &c) override
    {
        events << (c ? QStringLiteral("contacts") : QStringLiteral("contacts null"));
    }
    void onShouldStartPolling() override { events << QStringLiteral("poll"); }
    void onPollingFinish(std::shared_ptr<PollingResultModel>) override
    {
        events << QStringLiteral("polled");
    }
    void onGetMsgSuccMinMsgId(const QString &minMsgId, qint64 userId, qint64 userRole,
        qint64 groupId, std::shared_ptr<PollingResultModel> result, bool isFirstGetMsg) override
    {
        // The order is message id, user, role, group, first-fetch flag, result: "msgs
        // 00000001234.001 200 2 0 true result" is user 200 with role 2 and group 0.
        events << QStringLiteral("msgs %1 %2 %3 %4 %5 %6")
                      .arg(minMsgId)
                      .arg(userId)
                      .arg(userRole)
                      .arg(groupId)
                      .arg(flag(isFirstGetMsg))
                      .arg(result ? "result" : "null");
    }
    // No error is handed over, so this line cannot tell one cause of failure from another.
    void onGetMsgFailMinMsgId(const QString &minMsgId, qint64 userId, qint64 userRole,
        qint64 groupId, bool isFirstGetMsg) override
    {
        events << QStringLiteral("msgfail %1 %2 %3 %4 %5")
                      .arg(minMsgId)
                      .arg(userId)
                      .arg(userRole)
                      .arg(groupId)
                      .arg(flag(isFirstGetMsg));
    }
    void onSyncConfig(const std::shared_ptr<SyncConfigModel> &) override
    {
        events << QStringLiteral("config");
    }
    void networkEfficiencyChanged(qint64 level, ZQIMAbstractEngine *) override
    {
        events << QStringLiteral("level %1").arg(level);
    }

    // --- callbacks ---
    ZQIMAbstractEngine::RemarkNameCallback remark()
    {
        // There is no error object here, so a network failure is recognised by its message text,
        // and its code is then replaced by "net". Other failures keep the number, as in "remark
        // 王老师 null 1 不行". The four texts go in through one arg() call, so markers inside a name or
        // message are not expanded.
        return [this](const QString &name, const QString &header, qint64 code, const QString &msg) {
            const QString codeText = msg == ZQIMAbstractEngine::kNetworkFailureMsg
                ? QStringLiteral("net")
                : QString::number(code);
            events << QStringLiteral("remark %1 %2 %3 %4")
                          .arg(name, header.isNull() ? QStringLiteral("null") : header, codeText,
                              msg);
        };
    }
    ZQIMAbstractEngine::OnlineStatusCallback status()
    {
        // The callback has no error, so a null pointer is its only sign of failure.
        return [this](const std::shared_ptr<IMUserOnlieStatusResult> &s) {
            events << (s ? QStringLiteral("status %1").arg(s->onlineStatus)
                         : QStringLiteral("status null"));
        };
    }
    ZQIMAbstractEngine::UserCallback user()
    {
        return [this](const std::shared_ptr<User> &u) {
            events << (u ? QStringLiteral("user %1").arg(u->userId) : QStringLiteral("user null"));
        };
    }
    ZQIMAbstractEngine::GroupCallback group()
    {
        return [this](const std::shared_ptr<Group> &g) {
            events << (g ? QStringLiteral("group %1").arg(g->groupId)
                         : QStringLiteral("group null"));
        };
    }
    ZQIMAbstractEngine::ErrorCallback error()
    {
        return [this](const sys::Error &e) { events << QStringLiteral("error ") + err(e); };
    }
    ZQIMAbstractEngine::MemberListCallback members()
    {
        // Both branches end in a blank and the error is appended to whichever was chosen, giving
        // "members null net" or "members page=1 group=42 role=0 n=2 ok".
        return [this](const std::shared_ptr<GroupMemberListData> &l, const sys::Error &e) {
            events << (l ? QStringLiteral("members page=%1 group=%2 role=%3 n=%4 ")
                                  .arg(l->page)
                                  .arg(l->groupId)
                                  .arg(l->userRole)
                                  .arg(l->listOf<User>().size())
                         : QStringLiteral("members null "))
                    + err(e);
        };
    }
    ZQIMAbstractEngine::BlacklistCallback black()
    {
        // Both arguments are always written, because they vary independently: "black ok env 1" is
        // a refusal without an error, "black net env null" a lost connection.
        return [this](const sys::Error &e, const std::shared_ptr<BaseResponse> &r) {
            events << QStringLiteral("black %1 %2")
                          .arg(err(e),
                              r ? QStringLiteral("env %1").arg(r->code)
                                : QStringLiteral("env null"));
        };
    }
    ZQIMAbstractEngine::GroupDetailCallback detail()
    {
        return [this](const sys::Error &e, const std::shared_ptr<GroupDetail> &d) {
            events << QStringLiteral("detail %1 %2")
                          .arg(err(e), d ? QString::number(d->group_id) : QStringLiteral("null"));
        };
    }
    ZQIMAbstractEngine::GroupMembersCallback groupMembers()
    {
        // The flags are written in the order more, admin, major. Single arg() calls fill %1 and
        // %2, and the last call fills the three markers left.
        return
            [this](const sys::Error &e, const std::vector<std::shared_ptr<GroupDetailMember>> &list,
                bool more, bool admin, bool major) {
                events << QStringLiteral("gmembers %1 n=%2 %3 %4 %5")
                              .arg(err(e))
                              .arg(list.size())
                              .arg(flag(more), flag(admin), flag(major));
            };
    }
    ZQIMAbstractEngine::GroupFilesCallback files()
    {
        return [this](const sys::Error &e, const std::vector<std::shared_ptr<GroupFile>> &list) {
            events << QStringLiteral("files %1 n=%2").arg(err(e)).arg(list.size());
        };
    }
    ZQIMAbstractEngine::UploadCallback upload()
    {
        // A positive id is reduced to "id" because the server assigns it; otherwise the number is
        // shown, so failures read "0 null". Only a null address gives "null" here; an empty one
        // would count as "url".
        return [this](const sys::Error &e, qint64 id, const QString &url) {
            events << QStringLiteral("upload %1 %2 %3")
                          .arg(err(e), id > 0 ? QStringLiteral("id") : QString::number(id),
                              url.isNull() ? QStringLiteral("null") : QStringLiteral("url"));
        };
    }
    ZQIMAbstractEngine::GroupFileCallback file()
    {
        // The file name is written as received, so tests can tell which entry came back.
        return [this](const sys::Error &e, const std::shared_ptr<GroupFile> &f) {
            events << QStringLiteral("file %1 %2").arg(err(e), f ? f->filename : "null");
        };
    }
    ZQIMAbstractEngine::UrlCallback preview()
    {
        // Unlike upload(), an empty address counts as "null" here, not only a null one.
        return [this](const sys::Error &e, const QString &url) {
            events << QStringLiteral("preview %1 %2")
                          .arg(err(e), url.isEmpty() ? QStringLiteral("null") : "url");
        };
    }
    ZQIMAbstractEngine::GroupNoticeCallback notices()
    {
        // The admin flag comes before the count and `more` after it: "notices ok true n=1 false"
        // is an admin with one notice and no further page.
        return [this](const sys::Error &e, bool admin,
                   const std::vector<std::shared_ptr<GroupNotice>> &list, bool more) {
            events << QStringLiteral("notices %1 %2 n=%3 %4")
                          .arg(err(e), flag(admin))
                          .arg(list.size())
                          .arg(flag(more));
        };
    }
};

}  // namespace imtest

// The new-lead counter of the home screen: the number of leads the platform reported since the
// user last followed the home screen's lead message, and the platform's time mark it asks from,
// both kept in the signed-in account's defaults suite. It polls when the IM command handler
// announces new leads, when the application becomes active and when the home screen loads.
#pragma once

#include "sys/Value.h"

#include <QObject>
#include <QString>

namespace sys {
struct Notification;
}

class ZQStudentSourceManager final : public QObject {
    Q_OBJECT
public:
    // Posted after every poll whose answer carried data (also when it counted nothing).
    static inline const QString kStundetSourceNumChangedNotification
        = QStringLiteral("stundetSourceNumChangedNotification");
    // Observed by name: the IM command handler (account layer) posts it for
    // "new_opportunity_action", and the application posts its activation; neither layer is
    // below this one.
    static inline const QString kStudentSourceChangedNoti
        = QStringLiteral("ZQStudentSourceChangedNoti");
    static inline const QString kApplicationDidBecomeActiveNotification
        = QStringLiteral("UIApplicationDidBecomeActiveNotification");
    // The account manager's sign-out step that forgets the counter's values.
    static inline const QString kSignOutStepName = QStringLiteral("studentSourceCounter");

    // The shared counter, made on first use and kept for the life of the process.
    static ZQStudentSourceManager *shareInstance();
    // The sign-out step: cancels the poll in flight and forgets the values in memory (the
    // stored ones stay with their account). Makes no counter when none exists yet.
    static void accountSignedOut();

    ZQStudentSourceManager();
    ~ZQStudentSourceManager() override;

    // The signed-in account's stored count and mark into memory, without writing them back.
    void loadCache();
    // One poll: nothing while signed out or while the last poll is still queued; the values of
    // another account than the one loaded are loaded first, and an answer that arrives after the
    // account changed is dropped.
    void request();
    void studentSourceChangedNoti(const sys::Notification &notification);

    qint64 stundetSourceNum() const { return _stundetSourceNum; }
    // Also stores it in the account's suite.
    void setStundetSourceNum(qint64 count);
    // Null while there is no mark.
    QString time() const { return _time; }
    // Also stores it; a null mark removes the stored one.
    void setTime(const QString &time);
    qint64 taskId() const { return _taskId; }
    void setTaskId(qint64 taskId) { _taskId = taskId; }

private:
    static QString currentAccountSuite();
    void cancelPoll();
    void forgetValues();
    void applyAnswer(const sys::Value &data);

    qint64 _stundetSourceNum = 0;
    QString _time;
    qint64 _taskId = 0;
    // The suite whose values memory holds; null before the first load and after a sign-out.
    QString _loadedSuite;
};

// The contact card of one IM peer as the institution API describes it (a user, a group or the
// platform's customer service): one request reloads it, the last answer is cached in the
// account's folder, and the fields screens show are copied out of it.
#pragma once

#include "api/ZQSimpleData.h"

#include <QString>

class ContactItem : public ZQSimpleData {
    Q_OBJECT
public:
    static constexpr qint64 kCustomerServiceType = 7;
    static constexpr qint64 kGroupType = 1001;
    static constexpr qint64 kUnknownType = 1002;
    // What a card of an unknown role answers a refresh with: it has nothing to ask.
    static constexpr qint64 kNoRequestError = -1;

    static constexpr const char *kKefuPath = "/user/custom.do";
    static constexpr const char *kGroupPath = "/im/groupInfo";
    static constexpr const char *kUserPath = "/user/infoByNumber.do";
    static inline const QString kKefuCacheKeyFormat = QStringLiteral("%@_kefu");
    static inline const QString kCacheKeyFormat = QStringLiteral("%@_%@_%d");

    explicit ContactItem(QObject *parent = nullptr);
    // Sets the type and the id; reads no cache.
    static ContactItem *initWithId(qint64 contactId, qint64 userRole, QObject *parent = nullptr);
    // A customer-service card filled from the account's customer-service cache.
    static ContactItem *initWithKefu(QObject *parent = nullptr);
    static ContactItem *initWithEname(const QString &ename, QObject *parent = nullptr);

    // Stores a copy of the dictionary (cache written), derives the type and hasOrder from it,
    // then copies the fields.
    void updateWithData(const sys::DictionaryPtr &dict);
    // A student card from the dictionary (cache written).
    void updateWithStudentDic(const sys::DictionaryPtr &dict);
    // Copies the shown fields out of data(); a field whose key is missing keeps its value.
    void updateContent();

    QString getCacheKey() const override;

    QString contactID() const { return _contactID; }
    void setContactID(const QString &v) { _contactID = v; }
    qint64 type() const { return _type; }
    void setType(qint64 v) { _type = v; }
    QString ename() const { return _ename; }
    void setEname(const QString &v) { _ename = v; }
    QString name() const { return _name; }
    void setName(const QString &v) { _name = v; }
    QString remarkName() const { return _remarkName; }
    void setRemarkName(const QString &v) { _remarkName = v; }
    // The remark name when there is one, else the name; stored each time it is read.
    QString showName();
    QString avatar() const { return _avatar; }
    void setAvatar(const QString &v) { _avatar = v; }
    QString mobile() const { return _mobile; }
    void setMobile(const QString &v) { _mobile = v; }
    QString homePage() const { return _homePage; }
    void setHomePage(const QString &v) { _homePage = v; }
    qint64 status() const { return _status; }
    void setStatus(qint64 v) { _status = v; }
    bool isNoExit() const { return _isNoExit; }
    void setIsNoExit(bool v) { _isNoExit = v; }
    bool hasOrder() const { return _hasOrder; }
    void setHasOrder(bool v) { _hasOrder = v; }

protected:
    void doRefreshOperation(TaskQueue *queue) override;
    void refreshSucFinish() override;

private:
    void readHasOrder();

    QString _contactID;
    qint64 _type = 0;
    QString _ename;
    QString _name;
    QString _remarkName;
    QString _showName;
    QString _avatar;
    QString _mobile;
    QString _homePage;
    qint64 _status = 0;
    bool _isNoExit = false;
    bool _hasOrder = false;
};

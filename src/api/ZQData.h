// Base of the data objects behind the screens: an observer list that survives changes during a
// pass of events, cache hooks, and registration in the process-wide ZQDataFactory.
#pragma once

#include "api/WeakAnchor.h"
#include "sys/Value.h"

#include <QObject>
#include <QPointer>
#include <QString>

#include <vector>

class ZQData;
class ZQUserAccount;

// Operation codes of data events.
inline constexpr qint64 kZQDataOpeRefresh = 1;
inline constexpr qint64 kZQDataOpeGetMore = 2;
inline constexpr qint64 kZQDataOpeAdd = 3;
inline constexpr qint64 kZQDataOpeRemove = 4;
inline constexpr qint64 kZQDataOpeSave = 5;
inline constexpr qint64 kZQDataOpeLocalChange = 6;
inline constexpr qint64 kZQDataOpeLogin = 11;
inline constexpr qint64 kZQDataOpeLogout = 12;
inline constexpr qint64 kZQDataOpeKickedOut = 900006;
// Error code of an operation that did not run (refused while another runs, or cache fresh).
inline constexpr qint64 kZQDataErrorNotRun = -2;

// Observer of data objects.
class ZQDataDelegate : public WeakAnchor {
public:
    // message may be a null text; params may be nil (its meaning depends on the operation).
    virtual void dataEvent(ZQData *data, qint64 error, qint64 ope, const QString &error_message,
        const sys::Value &params)
        = 0;
};

// One entry of an observer list.
struct _ZQDataDelegate {
    static constexpr qint32 kRemovedMask = 1;

    explicit _ZQDataDelegate(ZQDataDelegate *observer) : delegate(observer) { }
    static _ZQDataDelegate initWithZQDataDelegate(ZQDataDelegate *observer)
    {
        return _ZQDataDelegate(observer);
    }

    qint32 delegate_mask = 0;
    AnchoredPtr<ZQDataDelegate> delegate;
};

class ZQData : public QObject {
    Q_OBJECT
public:
    explicit ZQData(QObject *parent = nullptr);
    ~ZQData() override;

    virtual void saveCache() { }
    virtual void loadCache() { }
    // A broadcast message; true stops the broadcast.
    virtual bool messageHandle(const sys::Value &message, const sys::Value &params);
    // The class name unless a subclass says otherwise.
    virtual QString getType() const;
    // The cache file name; a null text means no cache.
    virtual QString getCacheKey() const { return QString(); }

    // Binds to the main account first when unbound (or when the bound account is gone).
    ZQUserAccount *mAccount();
    void setMAccount(ZQUserAccount *account);
    // The bound account, without binding one.
    ZQUserAccount *boundAccount() const;

    void addDelegate(ZQDataDelegate *observer);
    void removeDelegate(ZQDataDelegate *observer);
    bool containsDelegate(ZQDataDelegate *observer) const;
    void cleanDelegates();
    void invokeDelegateWithError(
        qint64 error, qint64 ope, const QString &error_message, const sys::Value &params);

    bool bIsCallbacking() const { return _bIsCallbacking; }
    const std::vector<_ZQDataDelegate> &delegates() const { return _delegates; }

protected:
    // For the account, which the registry never holds.
    ZQData(QObject *parent, bool registered);

private:
    std::vector<_ZQDataDelegate> _delegates;
    bool _bIsCallbacking = false;
    QPointer<ZQUserAccount> _mAccount;
};

/*
 * Keeps the observers of a data object, passes events to them and ties the object to an account
 * and to the registry. Observers are held weakly, and their removal is two-step: an entry is
 * marked first and erased by cleanDelegates once no pass is running. _bIsCallbacking links the
 * two, telling removeDelegate whether a pass is under way.
 */
#include "api/ZQData.h"

#include "api/Common.h"
#include "api/ZQDataFactory.h"
#include "api/ZQUserAccount.h"

ZQData::ZQData(QObject *parent) : ZQData(parent, true) { }

ZQData::ZQData(QObject *parent, bool registered) : QObject(parent)
{
    _delegates.reserve(3);
    if (registered)
        ZQDataFactory::shareInstance()->addZQDataIntoLink(this);
}

ZQData::~ZQData()
{
    _delegates.clear();
    // Asked first so that an object outliving the registry does not call for it again.
    if (ZQDataFactory::exists())
        ZQDataFactory::shareInstance()->removeZQDataFromLink(this);
}

bool ZQData::messageHandle(const sys::Value &, const sys::Value &)
{
    return false;
}

QString ZQData::getType() const
{
    return QString::fromLatin1(metaObject()->className());
}

ZQUserAccount *ZQData::mAccount()
{
    // While the main account is being made it answers null, so nothing binds to a half-made
    // account.
    if (!_mAccount) {
        if (ZQUserAccount *main = Common::shareInstance()->mainAccount())
            _mAccount = main;
    }
    return _mAccount.data();
}

void ZQData::setMAccount(ZQUserAccount *account)
{
    _mAccount = account;
}

void ZQData::addDelegate(ZQDataDelegate *observer)
{
    if (!observer)
        return;
    for (_ZQDataDelegate &entry : _delegates) {
        // The live check matters because a new observer can sit at a dead one's address. Adding a
        // known observer again clears its mark, so it keeps its place and is not called twice.
        if (entry.delegate.address() == observer && entry.delegate.get()) {
            entry.delegate_mask &= ~_ZQDataDelegate::kRemovedMask;
            return;
        }
    }
    _delegates.push_back(_ZQDataDelegate::initWithZQDataDelegate(observer));
}

void ZQData::removeDelegate(ZQDataDelegate *observer)
{
    for (_ZQDataDelegate &entry : _delegates) {
        if (entry.delegate.address() == observer
            && !(entry.delegate_mask & _ZQDataDelegate::kRemovedMask)) {
            entry.delegate_mask |= _ZQDataDelegate::kRemovedMask;
            break;
        }
    }
    // Erasing during a pass would shift the entries under its index: with entry 0 gone while the
    // pass is at 1, entry 2 moves to 1 and is skipped.
    if (!_bIsCallbacking)
        cleanDelegates();
}

bool ZQData::containsDelegate(ZQDataDelegate *observer) const
{
    for (const _ZQDataDelegate &entry : _delegates) {
        if (entry.delegate.address() == observer && entry.delegate.get()
            && !(entry.delegate_mask & _ZQDataDelegate::kRemovedMask))
            return true;
    }
    return false;
}

void ZQData::cleanDelegates()
{
    // Entries of destroyed observers go too: their address may be reused by a new observer.
    std::erase_if(_delegates, [](const _ZQDataDelegate &entry) {
        return (entry.delegate_mask & _ZQDataDelegate::kRemovedMask) || !entry.delegate.get();
    });
}

void ZQData::invokeDelegateWithError(
    qint64 error, qint64 ope, const QString &error_message, const sys::Value &params)
{
    // An observer may destroy this object from its callback; the pass then stops.
    const QPointer<ZQData> guard(this);
    const bool nested = _bIsCallbacking;
    _bIsCallbacking = true;
    // Goes by index and rereads the size, since a callback may add observers and make the vector
    // reallocate; those added are called in this same pass.
    for (size_t i = 0; i < _delegates.size(); ++i) {
        if (_delegates[i].delegate_mask & _ZQDataDelegate::kRemovedMask)
            continue;
        ZQDataDelegate *observer = _delegates[i].delegate.get();
        if (!observer)
            continue;
        observer->dataEvent(this, error, ope, error_message, params);
        // Returns without resetting the flag, as the members are gone with the object.
        if (!guard)
            return;
    }
    // A pass started from inside another pass leaves the cleaning to the outer one.
    if (nested)
        return;
    _bIsCallbacking = false;
    cleanDelegates();
}

ZQUserAccount *ZQData::boundAccount() const
{
    return _mAccount.data();
}

/*
 * Sets up the link router once, in the constructor, and registers one handler for every notice
 * action; handleUrl passes a link to the router, whose handler gives the action and query to the
 * installed opener.
 */
#include "im/core/ZQIMUrlSchema.h"

#include "sys/Logger.h"
#include "sys/Singleton.h"

ZQIMUrlSchema::ZQIMUrlSchema()
{
    _actionManager.setScheme(kScheme);
    _actionManager.setHost(kHost);
    _actionManager.setActionKey(kActionKey);
    addURLSchema();
}

ZQIMUrlSchema *ZQIMUrlSchema::shareInstance()
{
    return sys::Singleton<ZQIMUrlSchema>::instance();
}

const QStringList &ZQIMUrlSchema::noticeActions()
{
    static const QStringList actions{QStringLiteral("order"), QStringLiteral("org_msg_detail"),
        QStringLiteral("org_system_msg"), QStringLiteral("url"),
        QStringLiteral("org_student_source"), QStringLiteral("org_certificate"),
        QStringLiteral("comment_list"), QStringLiteral("org_msg_list"),
        QStringLiteral("org_contact_list")};
    return actions;
}

void ZQIMUrlSchema::addURLSchema()
{
    for (const QString &action : noticeActions()) {
        _actionManager.on(action,
            [this, action](QObject *, const sys::Value &payload, const ZQCFAction::Reply &) {
                // A link without a query gives the opener an empty dictionary, not null.
                const sys::DictionaryPtr query
                    = payload.dictionary() ? payload.dictionary() : sys::Dictionary::create();
                // Read at the moment of the tap, so an opener installed or replaced after
                // registration takes effect without registering again.
                if (!_opener) {
                    sys::logWarning("im", "IM link %@ tapped: no screen opener installed", action);
                    return;
                }
                _opener(action, query);
            });
    }
}

void ZQIMUrlSchema::handleUrl(const QString &url)
{
    // The router's answer only tells whether the scheme matched; a link has nothing to report.
    (void)_actionManager.sendTotarget(nullptr, url);
}

// The IM module's router for links of its own URL scheme ("tessel://o.c?a=...") tapped in a
// chat notice. It registers the actions notices carry; what each opens is the business of the
// screens above the IM layer, which install an opener (without one a tap is logged only).
#pragma once

#include "common/ZQCFAction.h"
#include "sys/Value.h"

#include <QString>
#include <QStringList>

#include <functional>

namespace sys {
template <class T> class Singleton;
}

class ZQIMUrlSchema final {
public:
    static ZQIMUrlSchema *shareInstance();

    // Registers every notice action with actionManager().on(...).
    void addURLSchema();
    // Texts that are no link of the scheme are ignored.
    void handleUrl(const QString &url);

    [[nodiscard]] ZQCFAction &actionManager() { return _actionManager; }

    static inline const QString kScheme = QStringLiteral("tessel");
    static inline const QString kHost = QStringLiteral("o.c");
    static inline const QString kActionKey = QStringLiteral("a");

    // The actions of notice links: the platform's order notices ("order") and the app's own
    // actions that open a screen ("org_msg_detail", "org_system_msg", "url",
    // "org_student_source", "org_certificate", "comment_list", "org_msg_list",
    // "org_contact_list"). A sign-in by link is never one: anyone can send a notice.
    static const QStringList &noticeActions();

    // Opens what a notice link names; the payload is the link's query.
    using Opener = std::function<void(const QString &action, const sys::DictionaryPtr &payload)>;
    void setOpener(Opener opener) { _opener = std::move(opener); }

private:
    friend class sys::Singleton<ZQIMUrlSchema>;
    ZQIMUrlSchema();

    ZQCFAction _actionManager;
    Opener _opener;
};

// The IM module's router for links of its own URL scheme ("tessel://o.c?a=...") tapped in a
// chat notice. No IM link has an action yet, so a matching link is read and has no effect.
#pragma once

#include "common/ZQCFAction.h"

#include <QString>

namespace sys {
template <class T> class Singleton;
}

class ZQIMUrlSchema final {
public:
    static ZQIMUrlSchema *shareInstance();

    // Where the actions of IM links are registered with actionManager().on(...).
    void addURLSchema();
    // Texts that are no link of the scheme are ignored.
    void handleUrl(const QString &url);

    [[nodiscard]] ZQCFAction &actionManager() { return _actionManager; }

    static inline const QString kScheme = QStringLiteral("tessel");
    static inline const QString kHost = QStringLiteral("o.c");
    static inline const QString kActionKey = QStringLiteral("a");

private:
    friend class sys::Singleton<ZQIMUrlSchema>;
    ZQIMUrlSchema();

    ZQCFAction _actionManager;
};

// Whether the SMS centre has been opened on this device: one boolean of the standard user
// defaults, kept across accounts and restarts, that the discover page reads to stop marking
// its SMS entry as new.
#pragma once

#include "sys/Singleton.h"

#include <QString>

class ZQDiscoverSMSNewStore final {
public:
    static inline const QString kNewKey = QStringLiteral("ZQDiscoverSMSNewStoreNewKey");

    static ZQDiscoverSMSNewStore *shareInstance();

    // Read from the defaults every time (no copy is kept); false while the key is absent.
    [[nodiscard]] bool isShow() const;
    // Writes the key and saves the defaults at once.
    void setShow(bool show);

private:
    ZQDiscoverSMSNewStore() = default;
    template <class T> friend class sys::Singleton;
};

#include "kit/NSBundlezqck.h"

#include "sys/Bundle.h"

namespace NSBundlezqck {

QString zqck_MainBundle()
{
    // The kit's images share the app's image folder, so its bundle folder lives there.
    return sys::Bundle::pathForResource(QString::fromLatin1(kZQCKBundleName),
        QString::fromLatin1(kZQCKBundleType), QStringLiteral("images"));
}

}  // namespace NSBundlezqck

#include "pay/screens/NSBundlezqp.h"

#include "sys/Bundle.h"

namespace NSBundlezqp {

QString zqp_MainBundle()
{
    // The module's images share the app's image folder, so its bundle folder lives there.
    return sys::Bundle::pathForResource(QString::fromLatin1(kZQPBundleName),
        QString::fromLatin1(kZQPBundleType), QStringLiteral("images"));
}

}  // namespace NSBundlezqp

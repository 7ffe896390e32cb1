/*
 * Answers who and what the device is: a persistent UUID, a hash of the hardware address, the model
 * and a few system checks. The UUID path first learns the bundle seed from the keychain, builds
 * the service text from it, then reads the stored UUID or stores the vendor identifier. Model
 * checks look up the machine code in one table. The analytics identifier comes from a replaceable
 * source shared between threads under a mutex, and stays null until
 * setAnalyticsDeviceIdentifierSource has supplied one.
 */
#include "common/UIDeviceIdentifierAddition.h"

#include "sys/Bundle.h"
#include "sys/Crypto.h"
#include "sys/Device.h"
#include "sys/Json.h"
#include "sys/Keychain.h"
#include "sys/Logger.h"
#include "sys/Value.h"

#include <QMutex>
#include <QNetworkInterface>

#include <cstdio>

namespace UIDeviceIdentifierAddition {

namespace {

struct Model {
    const char *code;
    const char *name;
    bool low;
};

// Codes are compared whole and case-sensitively. A code without a row gets the unknown name and
// counts as not low, so a weak model must be listed here for isLowDevice to report it.
constexpr Model kModels[] = {
    {"iPhone1,1", "iPhone 1G", true},
    {"iPhone1,2", "iPhone 3G", true},
    {"iPhone2,1", "iPhone 3GS", true},
    {"iPhone3,1", "iPhone 4", true},
    {"iPhone3,2", "Verizon iPhone 4", true},
    {"iPhone4,1", "iPhone 4S", false},
    {"iPhone5,1", "iPhone 5(AT&T)", false},
    {"iPhone5,2", "iPhone 5(GSM/CDMA)", false},
    {"iPod1,1", "iPod Touch 1G", true},
    {"iPod2,1", "iPod Touch 2G", true},
    {"iPod3,1", "iPod Touch 3G", true},
    {"iPod4,1", "iPod Touch 4G", true},
    {"iPod5,1", "iPod Touch 5G", false},
    {"iPad1,1", "iPad", true},
    {"iPad2,1", "iPad 2 (WiFi)", true},
    {"iPad2,2", "iPad 2 (GSM)", true},
    {"iPad2,3", "iPad 2 (CDMA)", true},
    {"iPad2,5", "iPad Mini (WiFi)", false},
    {"iPad2,6", "iPad Mini (GSM)", false},
    {"iPad2,7", "iPad Mini (CDMA)", false},
    {"iPad3,1", "iPad 3 (WiFi)", true},
    {"iPad3,2", "iPad 3 (GSM)", true},
    {"iPad3,3", "iPad 3 (CDMA)", true},
    {"iPad3,4", "iPad 4 (WiFi)", false},
    {"iPad3,5", "iPad 4 (GSM)", false},
    {"iPad3,6", "iPad 4 (CDMA)", false},
    {"i386", "Simulator", false},
    {"x86_64", "Simulator", false},
};

constexpr const char *kUnknownModel = "unknow";

const Model *modelForCode(const QString &code)
{
    for (const Model &model : kModels)
        if (code == QLatin1String(model.code))
            return &model;
    return nullptr;
}

// A function-local static is built on first use, in a thread-safe way, so callers don't depend on
// the initialisation order of other globals.
QMutex &analyticsMutex()
{
    static QMutex mutex;
    return mutex;
}

// Hold analyticsMutex while using the returned reference; it is the shared object, not a copy.
std::function<QString()> &analyticsSource()
{
    static std::function<QString()> source;
    return source;
}

// The leading number of a version text, as "10.3.1" reads 10.3.
double leadingNumber(const QString &text)
{
    const QString trimmed = text.trimmed();
    qsizetype end = 0;
    bool point = false;
    while (end < trimmed.size()) {
        const QChar c = trimmed.at(end);
        if (c == u'.' && !point)
            point = true;
        else if (!c.isDigit())
            break;
        ++end;
    }
    // Without leading digits the prefix is empty and converts to 0, which makes isIos7 answer
    // false.
    return trimmed.left(end).toDouble();
}

}  // namespace

QString uniqueGlobalDeviceIdentifier()
{
    return getUUIDFromKeyChain();
}

QString deviceUUIDKeychainService(const QString &accessGroup)
{
    return accessGroup + u'/' + QLatin1String(kDeviceUUIDService);
}

QString getUUIDFromKeyChain()
{
    const QString seed = bundleSeedID();
    // A missing seed is spelled out so that the service text can still be built. A seed "ABCDE"
    // gives the group "ABCDE.family". The UUID is looked up under that text, so a change of seed,
    // or of how a missing one is spelled, leads to a different keychain item.
    const QString accessGroup
        = (seed.isNull() ? QLatin1String(kMissingText) : seed) + QLatin1String(kAccessGroupSuffix);
    const QString service = deviceUUIDKeychainService(accessGroup);
    const QString account = QLatin1String(kDeviceUUIDAccount);
    sys::Keychain &keychain = sys::Keychain::defaultKeychain();
    const std::optional<QString> stored = keychain.getString(service, account);
    if (stored && !stored->isEmpty())
        return *stored;
    const QString uuid = sys::Device::current().identifierForVendor();
    // A failed store is not the caller's concern: the same vendor identifier is derived again
    // on the next call.
    keychain.setString(service, account, uuid);
    return uuid;
}

QString bundleSeedID()
{
    sys::Keychain &keychain = sys::Keychain::defaultKeychain();
    const QString account = QLatin1String(kBundleSeedIDAccount);
    sys::Error error;
    std::optional<QString> accessGroup = keychain.getString(QString(), account, &error);
    if (!accessGroup) {
        // An error means the keychain could not answer, so null is returned without writing. Just
        // the combination of no item and no error goes on to create one.
        if (error)
            return QString();
        // The system gives a new item the app's default access group: prefix and identifier.
        const QString group
            = QLatin1String(sys::Bundle::kAppIdentifierPrefix) + u'.' + sys::Bundle::identifier();
        if (!keychain.setString(QString(), account, group))
            return QString();
        accessGroup = group;
    }
    // The part before the first dot is the seed: "ABCDE.com.example.app" gives "ABCDE".
    return accessGroup->section(u'.', 0, 0);
}

QString macaddress()
{
    const QNetworkInterface iface
        = QNetworkInterface::interfaceFromName(QLatin1String(kMacInterfaceName));
    if (!iface.isValid()) {
        std::fputs("Error: if_nametoindex error\n", stdout);
        return QString();
    }
    const QStringList parts = iface.hardwareAddress().split(u':');
    // An interface without an address ends here as well, since splitting an empty text yields one
    // empty part rather than six.
    if (parts.size() != 6) {
        std::fputs("Error: sysctl, take 1\n", stdout);
        return QString();
    }
    QString text;
    for (const QString &part : parts) {
        bool ok = false;
        const uint byte = part.toUInt(&ok, 16);
        if (!ok || byte > 0xFF) {
            std::fputs("Error: sysctl, take 2\n", stdout);
            return QString();
        }
        if (!text.isEmpty())
            text += u':';
        // Each byte is padded to two digits, so "a" becomes "0A" and the text has the same form
        // however the system wrote the address.
        text += QStringLiteral("%1").arg(byte, 2, 16, QLatin1Char('0')).toUpper();
    }
    return text;
}

QString uniqueDeviceIdentifier()
{
    const QString mac = macaddress();
    if (mac.isEmpty())
        return QString();
    // The hash covers the address exactly as macaddress formats it, colons and capitals included,
    // so changing that format would change the identifier of every device. The bundle identifier
    // makes it differ between apps on one device.
    return sys::Crypto::md5Hex(mac + sys::Bundle::identifier());
}

QString platformString()
{
    return sys::Device::current().machine();
}

QString platformName()
{
    const Model *model = modelForCode(platformString());
    return QLatin1String(model ? model->name : kUnknownModel);
}

bool isLowDevice()
{
    const Model *model = modelForCode(platformString());
    return model && model->low;
}

bool iphone5Screen()
{
    const sys::Device &device = sys::Device::current();
    // Width and height are compared in this order, so a size reported as 568 x 320 would not
    // match.
    return device.idiom() == sys::Device::Idiom::Phone && device.screenSize() == QSizeF(320, 568);
}

bool isIos7()
{
    return leadingNumber(sys::Device::current().systemVersion()) >= 7;
}

QString getAnalyticsUDID()
{
    std::function<QString()> source;
    {
        QMutexLocker lock(&analyticsMutex());
        // Copied under the lock and called after its release: the mutex is not recursive, so a
        // source that itself sets a new source would otherwise deadlock.
        source = analyticsSource();
    }
    const QString udid = source ? source() : QString();
    if (udid.isEmpty())
        return QString();
    sys::Value object(sys::Dictionary::create({{QStringLiteral("oid"), udid}}));
    const QString text
        = QString::fromUtf8(sys::Json::serialize(object, sys::Json::WriteOptions{true}));
    // Shown on the console so that a device can be matched with the analytics service's
    // records; it is the analytics identifier, not the device UUID of the requests.
    sys::logInfo("common", "%@", text);
    return text;
}

void setAnalyticsDeviceIdentifierSource(std::function<QString()> source)
{
    QMutexLocker lock(&analyticsMutex());
    // A getAnalyticsUDID call that has already taken its copy still finishes with the earlier
    // source.
    analyticsSource() = std::move(source);
}

}  // namespace UIDeviceIdentifierAddition

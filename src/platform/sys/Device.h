// The device the app believes it runs on: system, model and screen from a switchable profile,
// and a vendor identifier that stays stable for the life of an install.
#pragma once

#include <QMutex>
#include <QSizeF>
#include <QString>
#include <QStringList>

#include <optional>

namespace sys {

class Device {
public:
    enum class Idiom { Phone, Pad };

    // A hardware model and its main screen, portrait, in points.
    struct Profile {
        QString name;  // the profile's own name, e.g. "iPhone 6s"
        QString machine;  // hardware model code, e.g. "iPhone8,1"
        QString model;  // "iPhone" or "iPad"
        Idiom idiom = Idiom::Phone;
        QSizeF screenSize;
        double scale = 1;
    };

    static constexpr const char *kSystemName = "iOS";
    static constexpr const char *kDefaultSystemVersion = "9.3";
    static constexpr const char *kDefaultName = "iPhone";
    static constexpr const char *kDefaultProfile = "iPhone 6s";
    // When set to a profile name, the process starts on that profile instead of the default.
    static constexpr const char *kProfileEnvironment = "ORBILO_DEVICE";

    // "iPhone 5s" (320 x 568 @2x), "iPhone 6s" (375 x 667 @2x), "iPhone 6s Plus" (414 x 736
    // @3x), "iPad Air 2" (768 x 1024 @2x).
    static QStringList profileNames();
    static std::optional<Profile> profileNamed(const QString &name);

    // The process's device, created on first use.
    static Device &current();

    QString systemName() const { return QString::fromLatin1(kSystemName); }
    QString systemVersion() const;
    void setSystemVersion(const QString &version);
    QString name() const;  // the name the owner gave the device
    void setName(const QString &name);

    Profile profile() const;
    void setProfile(const Profile &profile);
    // False, and nothing changes, for an unknown name.
    bool useProfile(const QString &name);
    QString machine() const { return profile().machine; }
    QString model() const { return profile().model; }
    QString modelName() const { return profile().name; }
    Idiom idiom() const { return profile().idiom; }
    QSizeF screenSize() const { return profile().screenSize; }
    double screenScale() const { return profile().scale; }

    // Upper-case 8-4-4-4-12 UUID text, made on first use and kept in the app home's Library,
    // so it stays the same across launches until the app is reinstalled.
    QString identifierForVendor() const;
    // Forgets the identifier, as a reinstall does; the next read makes a new one.
    void resetIdentifierForVendor();

    // Test hook: back to the default profile, version and name.
    void reset();

private:
    Device();

    mutable QMutex _mutex;
    Profile _profile;
    QString _systemVersion;
    QString _name;
};

}  // namespace sys

// The app package: its identity and versions, its resource folder and the property lists in it.
#pragma once

#include "sys/Value.h"

#include <QString>
#include <QStringList>

namespace sys {

class Bundle {
public:
    static constexpr const char *kIdentifier = "com.orbilo.institution";
    static constexpr const char *kDisplayName = "Orbilo";
    // Prefix of the app's identifier that its keychain access groups begin with.
    static constexpr const char *kAppIdentifierPrefix = "ORB7Q2LX4K";
    // When set, the resource folder; else next to the executable or in the source tree.
    static constexpr const char *kResourceEnvironment = "ORBILO_ASSETS";

    // Keys of the info dictionary.
    static constexpr const char *kIdentifierKey = "CFBundleIdentifier";
    static constexpr const char *kNameKey = "CFBundleName";
    static constexpr const char *kDisplayNameKey = "CFBundleDisplayName";
    static constexpr const char *kShortVersionKey = "CFBundleShortVersionString";
    static constexpr const char *kVersionKey = "CFBundleVersion";
    static constexpr const char *kUrlSchemesKey = "CFBundleURLSchemes";

    static QString identifier();
    static QString displayName();
    // Marketing version ("1.0.0") and build number, both from the build's project version.
    static QString shortVersion();
    static QString buildVersion();
    // Schemes of URLs that open the app itself.
    static QStringList urlSchemes();

    // The keys above as a frozen dictionary, over which an "Info" property list among the
    // resources may add or replace keys.
    static DictionaryPtr infoDictionary();
    static Value objectForInfoDictionaryKey(const QString &key);

    static QString resourcePath();
    // Test hook: a fixed resource folder; an empty path returns to the normal lookup.
    static void setResourcePath(const QString &path);

    // The file "<name>.<type>" (or just `name` when type is empty) in the resource folder or its
    // `subdirectory`; a null string when it is missing or would lie outside the folder.
    static QString pathForResource(
        const QString &name, const QString &type, const QString &subdirectory = QString());

    // The property list "<name>.plist" among the resources as a dictionary; a missing or
    // unreadable list, or one that is not a dictionary, reads as an empty dictionary. Frozen.
    static DictionaryPtr propertyList(const QString &name);

    // The app's string table: the text stored under `key` in the property list named `table`
    // ("Localizable" when empty); without such an entry `value` when it is not empty, else the
    // key itself.
    static constexpr const char *kDefaultStringTable = "Localizable";
    static QString localizedStringForKey(
        const QString &key, const QString &value = QString(), const QString &table = QString());
};

}  // namespace sys

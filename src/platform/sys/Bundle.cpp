/*
 * Answers who the app is and where its resources lie. The identity getters read one info
 * dictionary, made from built-in defaults with the "Info" property list laid over them. Property
 * lists and localized strings are found through pathForResource, which keeps names inside the
 * folder that resourcePath picks. Only the override path is shared state here, guarded by the
 * mutex; the folder is chosen anew at each lookup.
 */
#include "sys/Bundle.h"

#include "sys/Logger.h"
#include "sys/PropertyList.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QMutex>

#ifndef ORBILO_VERSION
#error "ORBILO_VERSION comes from the sys target's compile definitions"
#endif

extern const char kOrbiloSourceAssets[];

namespace sys {

namespace {

QMutex &bundleMutex()
{
    static QMutex m;
    return m;
}

QString &overridePath()
{
    static QString path;
    return path;
}

const char *const kDefaultUrlScheme = "nuvoorg";
const char *const kUrlTypesKey = "CFBundleURLTypes";

// Lexical check: "..", absolute parts and empty names never reach outside the folder.
bool isPlainRelative(const QString &part)
{
    if (part.startsWith(u'/') || part.contains(u'\\'))
        return false;
    // Empty pieces are dropped, so an empty subdirectory passes and "a//b" counts as "a/b".
    const QStringList pieces = part.split(u'/', Qt::SkipEmptyParts);
    return !pieces.contains(QStringLiteral("..")) && !pieces.contains(QStringLiteral("."));
}

}  // namespace

QString Bundle::identifier()
{
    return objectForInfoDictionaryKey(QLatin1String(kIdentifierKey)).toString();
}

QString Bundle::displayName()
{
    return objectForInfoDictionaryKey(QLatin1String(kDisplayNameKey)).toString();
}

QString Bundle::shortVersion()
{
    return objectForInfoDictionaryKey(QLatin1String(kShortVersionKey)).toString();
}

QString Bundle::buildVersion()
{
    return objectForInfoDictionaryKey(QLatin1String(kVersionKey)).toString();
}

// Schemes are gathered from all URL types in order and lower-cased, so callers should compare them
// with lower-case text. Entries that are not strings or are empty are left out, and duplicates are
// kept.
QStringList Bundle::urlSchemes()
{
    QStringList schemes;
    const ArrayPtr types = objectForInfoDictionaryKey(QLatin1String(kUrlTypesKey)).array();
    if (!types)
        return schemes;
    for (const Value &type : types->items()) {
        const ArrayPtr list = type[QLatin1String(kUrlSchemesKey)].array();
        if (!list)
            continue;
        for (const Value &scheme : list->items()) {
            if (scheme.isString() && !scheme.toString().isEmpty())
                schemes.append(scheme.toString().toLower());
        }
    }
    return schemes;
}

DictionaryPtr Bundle::infoDictionary()
{
    DictionaryPtr info = Dictionary::create({
        {QString::fromLatin1(kIdentifierKey), Value(kIdentifier)},
        {QString::fromLatin1(kNameKey), Value(kDisplayName)},
        {QString::fromLatin1(kDisplayNameKey), Value(kDisplayName)},
        {QString::fromLatin1(kShortVersionKey), Value(ORBILO_VERSION)},
        {QString::fromLatin1(kVersionKey), Value(ORBILO_BUILD)},
        {QString::fromLatin1(kUrlTypesKey),
            Value(
                Array::create({Value(Dictionary::create(
                                  {
                                      {QString::fromLatin1(kUrlSchemesKey),
                                          Value(Array::create({Value(kDefaultUrlScheme)}, false))},
                                  },
                                  false))},
                    false))},
    });
    // Added after the defaults so that the list's values win. The dereference relies on
    // propertyList giving an empty dictionary, not null, when there is no list. propertyList must
    // not itself read the info dictionary, or the two would call each other without end.
    info->addEntries(*propertyList(QStringLiteral("Info")));
    info->freeze();
    return info;
}

// Builds the whole dictionary again for each key, so a new resource folder shows at the next
// lookup; a caller that needs many keys can hold on to one infoDictionary() result.
Value Bundle::objectForInfoDictionaryKey(const QString &key)
{
    return infoDictionary()->value(key);
}

QString Bundle::resourcePath()
{
    {
        QMutexLocker lock(&bundleMutex());
        if (!overridePath().isEmpty())
            return overridePath();
    }
    // An environment path is taken without checking that it exists, so a wrong one makes resources
    // missing instead of falling through to the next choice.
    const QString fromEnvironment = qEnvironmentVariable(kResourceEnvironment);
    if (!fromEnvironment.isEmpty())
        return QDir::cleanPath(fromEnvironment);
    // applicationDirPath needs the application object. Before it exists this step is skipped, so
    // an early call can give the source folder where a later one gives the folder by the
    // executable: "/opt/x/bin" leads to "/opt/x/assets".
    if (QCoreApplication::instance()) {
        const QString besideExecutable = QDir::cleanPath(
            QCoreApplication::applicationDirPath() + QStringLiteral("/../assets"));
        if (QFileInfo(besideExecutable).isDir())
            return besideExecutable;
    }
    return QDir::cleanPath(QString::fromUtf8(kOrbiloSourceAssets));
}

void Bundle::setResourcePath(const QString &path)
{
    QMutexLocker lock(&bundleMutex());
    // Cleaned because pathForResource tests a cleaned path against this one plus a slash: with
    // "/r/" kept as given, "/r/a.plist" would not start with "/r//".
    overridePath() = path.isEmpty() ? QString() : QDir::cleanPath(path);
}

QString Bundle::pathForResource(
    const QString &name, const QString &type, const QString &subdirectory)
{
    if (name.isEmpty() || !isPlainRelative(name) || !isPlainRelative(subdirectory))
        return QString();
    QString file = name;
    // The type may come with or without its dot: "plist" and ".plist" both turn "Info" into
    // "Info.plist".
    if (!type.isEmpty())
        file += (type.startsWith(u'.') ? QString() : QStringLiteral(".")) + type;
    // Checked again because the type can bring in separators of its own: name "a" with type
    // "/../b" gives "a./../b", which is refused here.
    if (!isPlainRelative(file))
        return QString();
    const QString root = resourcePath();
    const QString path = QDir::cleanPath(
        subdirectory.isEmpty() ? root + u'/' + file : root + u'/' + subdirectory + u'/' + file);
    if (!path.startsWith(root + u'/') || !QFileInfo::exists(path))
        return QString();
    return path;
}

DictionaryPtr Bundle::propertyList(const QString &name)
{
    const QString path = pathForResource(name, QStringLiteral("plist"));
    // A missing list is an ordinary case and stays silent; only one that exists but cannot be used
    // as a dictionary is logged below.
    if (path.isEmpty())
        return Dictionary::create(false);
    // Kept parsed: the info dictionary and the deployment settings are looked up over and over,
    // a start alone asks for them some thirty times.
    QString error;
    const DictionaryPtr dictionary = PropertyList::readFileKeptParsed(path, &error).dictionary();
    if (!dictionary) {
        logWarning(
            "sys", "Bundle: the property list %@ is not a readable dictionary: %@", name, error);
        return Dictionary::create(false);
    }
    return dictionary;
}

QString Bundle::localizedStringForKey(
    const QString &key, const QString &value, const QString &table)
{
    const QString name = table.isEmpty() ? QString::fromLatin1(kDefaultStringTable) : table;
    const Value entry = propertyList(name)->value(key);
    // An entry that is an empty string is still returned as it is; only a missing entry or one of
    // another type falls back to `value` and then the key.
    if (entry.isString())
        return entry.toString();
    return value.isEmpty() ? key : value;
}

}  // namespace sys

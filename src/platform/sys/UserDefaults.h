// Preference store: one shared instance per suite name, keyed property-list values kept in
// "<suite>.plist" under the app's preferences folder, with coalesced writes.
#pragma once

#include "sys/Value.h"

#include <QMutex>
#include <QObject>
#include <QString>

namespace sys {

class UserDefaults final : public QObject {
    Q_OBJECT
public:
    static constexpr const char *kStandardSuiteName = "com.orbilo.institution";
    static constexpr const char *kDidChangeNotification = "NSUserDefaultsDidChangeNotification";
    // Changes are written this long after the first unsaved one (or at synchronize or exit).
    static constexpr int kWriteDelayMs = 100;

    static UserDefaults &standard();
    // The shared instance of a named suite; nullptr for a name that is empty, holds "/", "\",
    // ".." or a NUL, or is too long for a file name.
    static UserDefaults *suite(const QString &name);
    static bool isValidSuiteName(const QString &name);

    // Writes every pending change and forgets all shared instances, as a restart would; the
    // next standard() or suite() reads its file again. Test-only: earlier pointers dangle.
    static void resetForTesting();

    QString suiteName() const { return _name; }
    QString filePath() const { return _path; }

    // The stored value (containers frozen), else the registered default, else nil.
    Value value(const QString &key) const;
    Value objectForKey(const QString &key) const { return value(key); }
    // Stores a frozen deep copy; nil removes. A value a property list cannot hold (null,
    // objects, some control characters) is refused with a warning and changes nothing.
    bool setValue(const QString &key, const Value &value);
    bool setObject(const Value &value, const QString &key) { return setValue(key, value); }
    bool setBool(bool value, const QString &key) { return setValue(key, Value(value)); }
    bool setInteger(qint64 value, const QString &key) { return setValue(key, Value(value)); }
    bool setDouble(double value, const QString &key) { return setValue(key, Value(value)); }
    void removeObjectForKey(const QString &key) { setValue(key, Value()); }

    bool boolForKey(const QString &key) const { return value(key).toBool(); }
    qint64 integerForKey(const QString &key) const { return value(key).toInt(); }
    double doubleForKey(const QString &key) const { return value(key).toDouble(); }
    // Strings, and numbers as text; a null string for anything else.
    QString stringForKey(const QString &key) const;
    DictionaryPtr dictionaryForKey(const QString &key) const { return value(key).dictionary(); }
    ArrayPtr arrayForKey(const QString &key) const { return value(key).array(); }

    // Fallbacks answered for absent keys; kept in memory only, never written.
    void registerDefaults(const DictionaryPtr &defaults);
    // Registered defaults overlaid by the stored values, as one frozen dictionary.
    DictionaryPtr dictionaryRepresentation() const;

    // Writes pending changes now; false when the file cannot be written (they stay pending).
    bool synchronize();

Q_SIGNALS:
    // Emitted (and the change notification posted) on the thread that made the change.
    void didChange();

private:
    UserDefaults(const QString &name, const QString &path);
    ~UserDefaults() override;
    friend struct UserDefaultsRegistry;

    void load();
    void scheduleWrite();

    const QString _name;
    const QString _path;
    mutable QMutex _mutex;
    DictionaryPtr _values;  // frozen values, edited under _mutex
    DictionaryPtr _registered;
    bool _dirty = false;
    bool _writeScheduled = false;
};

}  // namespace sys

// The foundation module's shared error configuration: the default domain and the three parts
// that prefix a composed error code.
#pragma once

#include <QString>

class ZQCFErrorConfig {
public:
    ZQCFErrorConfig() = default;
    static ZQCFErrorConfig *sharedInstance();

    QString domain() const { return _domain; }
    void setDomain(const QString &v) { _domain = v; }
    QString query() const { return _query; }
    void setQuery(const QString &v) { _query = v; }
    QString subsystem() const { return _subsystem; }
    void setSubsystem(const QString &v) { _subsystem = v; }
    QString platform() const { return _platform; }
    void setPlatform(const QString &v) { _platform = v; }

private:
    QString _domain = QStringLiteral("NUVO-Foundation");
    QString _query = QStringLiteral("1");
    QString _subsystem = QStringLiteral("001");
    QString _platform = QStringLiteral("01");
};

// Why a writer of a value tree stopped and where: "what at $.list[3].name".
#pragma once

#include <QString>
#include <QStringList>

namespace sys {

class WriteTrail {
public:
    // Records the reason; answers false so a writer can `return fail(...)`.
    bool fail(const QString &message)
    {
        _message = message;
        return false;
    }
    // Steps are added while unwinding from the failure, so the innermost comes first.
    void addKey(const QString &key) { _path.push_back(QStringLiteral(".") + key); }
    void addIndex(qsizetype index) { _path.push_back(QStringLiteral("[%1]").arg(index)); }
    void addStep(const QString &step) { _path.push_back(step); }

    QString text(const QString &prefix = QString()) const
    {
        QString path = QStringLiteral("$");
        for (auto it = _path.rbegin(); it != _path.rend(); ++it)
            path += *it;
        return prefix + QStringLiteral("%1 at %2").arg(_message, path);
    }

private:
    QString _message;
    QStringList _path;  // innermost first
};

}  // namespace sys

// Error value of the common module and of the app's error texts: domain, code, the platform's
// description of the code and the app's own failure reason.
#pragma once

#include <QString>

struct CommonError {
    QString domain;
    qint64 code = 0;
    // What the platform says about the code (network errors carry their readable text here).
    QString localizedDescription;
    // The app's own reason; a null text when the error has none.
    QString failureReason;

    CommonError() = default;
    CommonError(QString errorDomain, qint64 errorCode, QString description, QString reason)
        : domain(std::move(errorDomain)),
          code(errorCode),
          localizedDescription(std::move(description)),
          failureReason(std::move(reason))
    { }

    bool operator==(const CommonError &o) const { return domain == o.domain && code == o.code; }
};

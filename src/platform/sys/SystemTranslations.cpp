/*
 * Loads Qt's Chinese base translations from Qt's own translations folder and installs them into
 * the running application, remembering the outcome.
 */
#include "sys/SystemTranslations.h"

#include "sys/Logger.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QTranslator>

namespace sys {

bool installSystemTranslations()
{
    // The first call's result is kept, false included: calling before the application exists rules
    // out installation for the rest of the process.
    static const bool installed = [] {
        if (!QCoreApplication::instance())
            return false;
        const QString folder = QLibraryInfo::path(QLibraryInfo::TranslationsPath);
        // Owned by the application: it stays installed for the rest of the process.
        auto *translator = new QTranslator(QCoreApplication::instance());
        if (!translator->load(QStringLiteral("qtbase_zh_CN"), folder)) {
            sys::logWarning("app",
                "Qt's Chinese texts are missing from %@: its dialogs stay "
                "English",
                folder);
            delete translator;
            return false;
        }
        QCoreApplication::installTranslator(translator);
        return true;
    }();
    return installed;
}

}  // namespace sys

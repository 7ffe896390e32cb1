// The read marks of leads: one CustomerPhone record per opened lead key in the app's store
// ("model.sqlite"), shared by every account that signs in on this phone and never removed.
// Each write is committed before it returns. Main thread only.
#pragma once

#include <QList>
#include <QString>

// One read mark: the lead's key and its kind as decimal text.
struct CustomerPhone {
    static inline const QString kEntityName = QStringLiteral("CustomerPhone");
    static inline const QString kIdAttribute = QStringLiteral("c_id");
    static inline const QString kTypeAttribute = QStringLiteral("c_type");

    QString c_id;
    QString c_type;
};

class CoreDataManager final {
public:
    CoreDataManager() = delete;

    // Marks the lead read: a record for the key unless one exists. A blank key, or no store,
    // does nothing.
    static void addReadedArticleWithId(const QString &key, const QString &type);
    // Every record of the key; empty without a store.
    static QList<CustomerPhone> findArticle(const QString &key);
    static bool isReaded(const QString &key);
};

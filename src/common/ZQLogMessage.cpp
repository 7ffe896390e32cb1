/*
 * Gives a statistics record its two outside shapes and opens the store it is kept in. fields()
 * lists the members for the database mapping, while toDictionary() builds what is sent, with its
 * own key names and rules for leaving values out. A new member therefore has to be added in both
 * places if it is to be stored and sent.
 */
#include "common/ZQLogMessage.h"

#include "sys/AppHome.h"

#include <mutex>

using sys::field;

const sys::FieldTable &ZQLogMessage::fields()
{
    // Built once, at the first call; the language makes that initialisation safe across threads.
    // The names belong to the stored form and may differ from the sent ones: eventType is
    // "eventType" here and "event_type" in toDictionary().
    static const sys::FieldTable table
        = sys::FieldTable::of<ZQLogMessage>(QStringLiteral("ZQLogMessage"),
            {
                field(QStringLiteral("rowid"), &ZQLogMessage::rowid),
                field(QStringLiteral("eventType"), &ZQLogMessage::eventType),
                field(QStringLiteral("event_time"), &ZQLogMessage::event_time),
                field(QStringLiteral("event_attr"), &ZQLogMessage::event_attr),
                field(QStringLiteral("device_id"), &ZQLogMessage::device_id),
                field(QStringLiteral("device_platform"), &ZQLogMessage::device_platform),
                field(QStringLiteral("device_os"), &ZQLogMessage::device_os),
                field(QStringLiteral("device_model"), &ZQLogMessage::device_model),
                field(QStringLiteral("app_type"), &ZQLogMessage::app_type),
                field(QStringLiteral("app_terminal"), &ZQLogMessage::app_terminal),
                field(QStringLiteral("app_version"), &ZQLogMessage::app_version),
                field(QStringLiteral("app_channel"), &ZQLogMessage::app_channel),
                field(QStringLiteral("app_test"), &ZQLogMessage::app_test),
                field(QStringLiteral("user_role"), &ZQLogMessage::user_role),
                field(QStringLiteral("user_id"), &ZQLogMessage::user_id),
                field(QStringLiteral("user_city_id"), &ZQLogMessage::user_city_id),
                field(QStringLiteral("user_longitude"), &ZQLogMessage::user_longitude),
                field(QStringLiteral("user_latitude"), &ZQLogMessage::user_latitude),
            });
    return table;
}

sys::DictionaryPtr ZQLogMessage::toDictionary() const
{
    auto d = sys::Dictionary::create();
    d->set(QStringLiteral("event_type"), eventType);
    // Zero stands for a time that was not set, so the key is left out.
    if (event_time != 0)
        d->set(QStringLiteral("event_time"), event_time);
    if (event_attr)
        d->set(QStringLiteral("event_attr"), event_attr);
    // Optional texts only, held as pointers so that no string is copied. user_id is missing from
    // the list because its key is sent even when the field is null.
    const std::pair<const char *, const QString *> texts[] = {
        {"device_id", &device_id},
        {"device_platform", &device_platform},
        {"device_os", &device_os},
        {"device_model", &device_model},
        {"app_type", &app_type},
        {"app_terminal", &app_terminal},
        {"app_version", &app_version},
        {"app_channel", &app_channel},
        {"user_role", &user_role},
        {"user_city_id", &user_city_id},
    };
    // Null means not set and drops the key; a text that is empty but not null is still sent.
    for (const auto &[key, value] : texts)
        if (!value->isNull())
            d->set(QString::fromLatin1(key), *value);
    d->set(QStringLiteral("app_test"), app_test);
    // A null id is replaced by an empty text, so the receiver finds the key in each record.
    d->set(QStringLiteral("user_id"), user_id.isNull() ? QString(QStringLiteral("")) : user_id);
    d->set(QStringLiteral("user_longitude"), user_longitude);
    d->set(QStringLiteral("user_latitude"), user_latitude);
    return d;
}

std::shared_ptr<sys::ModelDatabase> ZQLogMessage::getUsingDatabase()
{
    static std::mutex mutex;
    static std::shared_ptr<sys::ModelDatabase> shared;
    // The lock covers both the test and the opening, so two threads that arrive together share one
    // store and do not open the file twice.
    std::lock_guard lock(mutex);
    // Should open() give null, nothing is remembered and the next call tries again.
    if (!shared)
        shared = sys::ModelDatabase::open(
            applicationLibraryDirectory(), QString::fromLatin1(kDatabaseName));
    return shared;
}

QString ZQLogMessage::applicationLibraryDirectory()
{
    return sys::AppHome::library();
}

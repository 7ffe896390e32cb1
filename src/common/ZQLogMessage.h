// One statistics record (a page view or an event) as stored in "LogStat.db" and sent to the
// statistics service.
#pragma once

#include "sys/Model.h"
#include "sys/ModelDatabase.h"

#include <memory>

class ZQLogMessage : public sys::ModelOf<ZQLogMessage> {
public:
    static constexpr const char *kDatabaseName = "LogStat.db";
    static constexpr unsigned kEventTypePageView = 1;
    static constexpr unsigned kEventTypeEvent = 2;

    static const sys::FieldTable &fields();

    // The dictionary that goes to the statistics service: "event_type", "user_longitude",
    // "user_latitude" and "app_test" always, as numbers; "event_time" unless 0; "user_id"
    // always ("" when none); every other key only when its field is set.
    sys::DictionaryPtr toDictionary() const;

    // The shared store on Library/"LogStat.db", made on first use.
    static std::shared_ptr<sys::ModelDatabase> getUsingDatabase();
    static QString applicationLibraryDirectory();

    qint64 rowid = 0;
    unsigned eventType = 0;
    qint64 event_time = 0;  // milliseconds since 1970
    sys::DictionaryPtr event_attr;
    QString device_id;
    QString device_platform;
    QString device_os;
    QString device_model;
    QString app_type;
    QString app_terminal;
    QString app_version;
    QString app_channel;
    int app_test = 0;
    QString user_role;
    QString user_id;
    QString user_city_id;
    double user_longitude = 0;
    double user_latitude = 0;
};

using ZQLogMessagePtr = std::shared_ptr<ZQLogMessage>;

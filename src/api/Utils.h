// The application's small helpers: time-ago and distance texts, query strings with percent
// encoding, checks of numbers, versions and mobile numbers, and a few date values.
#pragma once

#include "sys/Value.h"

#include <QString>

#include <optional>

class Utils {
public:
    // Time-ago text of t against a reference (seconds since 1970, whole and unsigned).
    static QString getTimeStringSicenceDate(quint64 time, double referenceDate);
    static QString getTimeString(quint64 time);
    static QString getTimeStringSicence(quint64 time, quint64 reference);
    static QString getDisplayTimeString(const QString &text);  // "yyyy-MM-dd HH:mm:ss"
    static QString hourExchangeStr(qint64 hour);
    static QString formatDate(double date, const QString &format);
    static QString getDistanceString(double metres);

    static QString urlEncodeString(const QString &text);
    static std::optional<QString> urlDecodeValue(const QString &text);
    static QString UtilityComposeArgs(const sys::Dictionary &args);
    static sys::DictionaryPtr UtilityDecomposeUrl(const QString &query);

    static QString removeSpaceEnter(const QString &text);
    static QString getUUID();
    static bool checkStringIsDouble(const QString &text);
    static QString getImageByTime(const QString &prefix);
    static qint64 getWeekDay(double date);
    static qint64 getAge(qint64 birthSeconds);
    static qint64 getDefaultTime();
    static bool checkVersionCode(const QString &current, const QString &newVersion);
    static bool isMobile(const QString &text);
    // The bundle's path of "name.ext"; null unless the name splits at "." into exactly two parts
    // or when the bundle has no such resource.
    static QString getFilePath(const QString &fileName);
};

// Small application utilities: a local id counter, the push and map services' key, the text of
// a lesson period and the check of a telephone number.
#pragma once

#include <QString>

class ZQUtil {
public:
    // The property list "local_id" in the Documents folder and its counter entry.
    static constexpr const char *kLocalIdFileFormat = "%s/local_id";
    static constexpr const char *kFakeIdKey = "fake_id";
    // Settings (the bundle's info dictionary) holding the push and map services' keys: the
    // first for builds whose identifier starts with the maker's prefix, the second otherwise.
    static constexpr const char *kBaiduAppKeyInfoKey = "ZQBaiduAppKey";
    static constexpr const char *kBaiduAppKeyOtherInfoKey = "ZQBaiduAppKeyOther";
    static constexpr const char *kMakerIdentifierPrefix = "com.orbilo.";

    // The next local id, kept across launches; the first is 1. Zero when the file cannot be
    // written, so an id is never handed out twice.
    static qint64 getFakeLocalID();
    // Empty when the setting is missing.
    static QString baiduAppKey();
    // "%@ %@-%@": "今天" or "M月d日" of the start, then both times as "HH:mm".
    static QString getPeriodTime(double startTime, double endTime);
    // Zero to twenty digits, "+" or "-"; the empty text passes.
    static bool validatePhoneNumber(const QString &text);
};

#include "api/ZQUtil.h"

#include "api/ZQDocumentsPathCString.h"
#include "common/NSDateCategory.h"
#include "common/NSStringZQCF.h"
#include "sys/Bundle.h"
#include "sys/DateTime.h"
#include "sys/Format.h"
#include "sys/Logger.h"
#include "sys/PropertyList.h"

qint64 ZQUtil::getFakeLocalID()
{
    const QString path = sys::format(kLocalIdFileFormat, ZQDocumentsPathCString());
    const sys::Value stored = sys::PropertyList::readFile(path);
    sys::DictionaryPtr dict
        = stored.dictionary() ? stored.dictionary()->mutableCopy() : sys::Dictionary::create();
    const QString key = QString::fromLatin1(kFakeIdKey);
    const qint64 next = dict->value(key).toInt(0) + 1;
    dict->set(key, next);
    QString error;
    if (!sys::PropertyList::writeFile(path, sys::Value(dict), &error)) {
        sys::logError("app", "local id not saved: %@", error);
        return 0;
    }
    return next;
}

QString ZQUtil::baiduAppKey()
{
    const bool maker = sys::Bundle::identifier().startsWith(QLatin1String(kMakerIdentifierPrefix));
    const char *key = maker ? kBaiduAppKeyInfoKey : kBaiduAppKeyOtherInfoKey;
    return sys::Bundle::objectForInfoDictionaryKey(QString::fromLatin1(key)).toString();
}

QString ZQUtil::getPeriodTime(double startTime, double endTime)
{
    sys::DateFormatter formatter;
    QString day;
    if (NSDateCategory::isToday(startTime)) {
        day = QStringLiteral("今天");
    } else {
        formatter.setDateFormat(QStringLiteral("M月d日"));
        day = formatter.stringFromDate(startTime);
    }
    formatter.setDateFormat(QStringLiteral("HH:mm"));
    return sys::format(
        "%@ %@-%@", day, formatter.stringFromDate(startTime), formatter.stringFromDate(endTime));
}

bool ZQUtil::validatePhoneNumber(const QString &text)
{
    return NSStringZQCF::zqcf_evaluateWithRegex(text, QStringLiteral("^[0-9+-]{0,20}"));
}

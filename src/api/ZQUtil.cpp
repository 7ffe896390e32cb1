/*
 * Keeps a persistent counter and answers small stateless questions about the build, a time span
 * and a phone text. The counter makes a round trip on each call: the property list is read through
 * the shared file queue, one entry is raised, and the whole dictionary is queued for writing. The
 * other methods touch no stored state.
 */
#include "api/ZQUtil.h"

#include "api/ZQDocumentsPathCString.h"
#include "common/NSDateCategory.h"
#include "common/NSStringZQCF.h"
#include "sys/Bundle.h"
#include "sys/DateTime.h"
#include "sys/FileWriteQueue.h"
#include "sys/Format.h"
#include "sys/Logger.h"
#include "sys/PropertyList.h"

qint64 ZQUtil::getFakeLocalID()
{
    const QString path = sys::format(kLocalIdFileFormat, ZQDocumentsPathCString());
    // Through the write queue: the id handed out last may not be on the disk yet.
    QByteArray bytes;
    sys::Value stored;
    if (sys::FileWriteQueue::shared().read(path, &bytes))
        stored = sys::PropertyList::read(bytes);
    // The copy keeps other entries of the file; a file that is missing or holds no dictionary
    // starts an empty one.
    sys::DictionaryPtr dict
        = stored.dictionary() ? stored.dictionary()->mutableCopy() : sys::Dictionary::create();
    const QString key = QString::fromLatin1(kFakeIdKey);
    // A missing counter reads as 0, so the first id is 1; a stored 41 gives 42.
    const qint64 next = dict->value(key).toInt(0) + 1;
    dict->set(key, next);
    QString error;
    const QByteArray out = sys::PropertyList::write(sys::Value(dict), &error);
    // Empty output means the dictionary could not be encoded. Returning before the write leaves
    // the old file as it was.
    if (out.isEmpty()) {
        sys::logError("app", "local id not saved: %@", error);
        return 0;
    }
    // The disk write happens on the file queue, off the main thread.
    sys::FileWriteQueue::shared().write(path, out);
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
    // The formatter is shared, so the day text must be made before the pattern changes. A start on
    // 5 March at 09:00 and an end at 10:30 give "3月5日 09:00-10:30".
    formatter.setDateFormat(QStringLiteral("HH:mm"));
    return sys::format(
        "%@ %@-%@", day, formatter.stringFromDate(startTime), formatter.stringFromDate(endTime));
}

bool ZQUtil::validatePhoneNumber(const QString &text)
{
    return NSStringZQCF::zqcf_evaluateWithRegex(text, QStringLiteral("^[0-9+-]{0,20}"));
}

/*
 * Gathers one request's statistics and renders them as a line of the request log. The constructor
 * takes a snapshot of the user, time, version and network, the factory adds the outcome of the
 * request, and keyValueLogStr() masks, cleans and joins the fields.
 */
#include "common/ZQCNLogStatisticsModel.h"

#include "common/NSDateZQCF.h"
#include "common/UIDeviceZQCFIdentifier.h"
#include "common/ZQCNNetworkUtil.h"
#include "sys/Clock.h"
#include "sys/Format.h"
#include "sys/LogMasker.h"

#include <cmath>

ZQCNLogStatisticsModel::ZQCNLogStatisticsModel()
    : from(QStringLiteral("m")),
      type(QStringLiteral("network")),
      os(QStringLiteral("iOS")),
      deviceId(UIDeviceZQCFIdentifier::zqcf_uniqueGlobalDeviceIdentifier()),
      url(QStringLiteral("")),
      reason(QStringLiteral(""))
{
    ZQCNNetworkUtil *executor = ZQCNNetworkUtil::sharedInstance();
    // Without a delegate the app and user id stay null and the role stays 0; the record is still
    // usable.
    if (ZQCNNetworkUtilProtocol *delegate = executor->delegate()) {
        app = delegate->appType();
        userId = delegate->userId();
        userRole = delegate->userRole();
    }
    // The fraction is cut off, not rounded: 1500.9 ms is stored as 1500.
    time = qint64(
        std::trunc(NSDateZQCF::zqcf_timeIntervalSince1970InMilliSecond(sys::Clock::now())));
    version = executor->version();
    net = executor->networkStr();
}

ZQCNLogStatisticsModel ZQCNLogStatisticsModel::logStatisticsWithUrl(
    const QString &url, qint64 duration, const sys::Error &error)
{
    ZQCNLogStatisticsModel model;
    model.url = url;
    model.duration = duration;
    // A null error means success and leaves the defaults, code 200 and an empty reason.
    if (!error.isNull()) {
        model.code = error.code;
        model.reason = error.failureReason.isEmpty() ? error.message : error.failureReason;
    }
    return model;
}

QString ZQCNLogStatisticsModel::keyValueLogStr() const
{
    // Fields are tab-separated: a tab or line break inside a value would forge fields or lines.
    const auto clean = [](const QString &text) {
        QString out = text.isNull() ? QStringLiteral("") : text;
        out.replace(u'\t', u' ').replace(u'\n', u' ').replace(u'\r', u' ');
        return out;
    };
    QString line = sys::format("from:%@", clean(from));
    // The fallback keeps the field filled when no delegate named the app.
    line += sys::format("\tapp:%@", app.isEmpty() ? QStringLiteral("未知") : clean(app));
    line += sys::format("\tuser_id:%@", clean(userId));
    line += sys::format("\tuser_role:%ld", userRole);
    line += sys::format("\ttime:%lld", time);
    line += sys::format("\ttype:%@", clean(type));
    line += sys::format("\tos:%@", clean(os));
    line += sys::format("\tversion:%@", clean(version));
    line += sys::format("\tdevice_id:%@", clean(deviceId));
    line += sys::format("\tnet:%@", clean(net));
    line += sys::format("\tdura:%lld", duration);
    // Masking runs on the raw URL, before cleaning replaces its separators with spaces.
    line += sys::format("\turl:%@", clean(sys::LogMasker::mask(url)));
    line += sys::format("\tcode:%ld", code);
    // The line feed added outside clean() is the one that ends the record.
    line += sys::format("\treason:%@\n", clean(sys::LogMasker::mask(reason)));
    return line;
}

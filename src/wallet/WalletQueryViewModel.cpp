/*
 * Builds a request from the current query values and folds its answer into the record list. Both
 * public loaders and the refresh end in send, which remembers the generation it started with; the
 * answer comes back to a callback that updates the state, then either the error or, through
 * setData, the records.
 */
#include "wallet/WalletQueryViewModel.h"

#include "pay/adapter/ZQPayTool.h"
#include "sys/Format.h"

WalletQueryViewModel::WalletQueryViewModel(QObject *parent) : BaseViewModel(parent) { }

void WalletQueryViewModel::setQueryType(quint64 type)
{
    _queryType = type;
    ++_generation;
}

void WalletQueryViewModel::setStart_time(const QString &day)
{
    _startTime = day;
    ++_generation;
}

void WalletQueryViewModel::setEnd_time(const QString &day)
{
    _endTime = day;
    ++_generation;
}

void WalletQueryViewModel::setTeacher_id(qint64 teacherId)
{
    _teacherId = teacherId;
    ++_generation;
}

void WalletQueryViewModel::refreshQueryData()
{
    ++_generation;
    _page = 1;
    send(_page);
}

void WalletQueryViewModel::loadMoreQueryData()
{
    // The page number is not advanced here but when the answer arrives.
    send(_page + 1);
}

void WalletQueryViewModel::loadQueryData()
{
    send(_page);
}

sys::DictionaryPtr WalletQueryViewModel::queryParameters(quint64 page) const
{
    auto params = sys::Dictionary::create();
    if (page != 0)
        params->set(QStringLiteral("page"), sys::Value(qint64(page)));
    if (!_startTime.isEmpty())
        params->set(QStringLiteral("start_time"), sys::Value(_startTime + " 00:00:00"));
    // The times make both days count in full: the same day as start and end covers 00:00:00 to
    // 23:59:59.
    if (!_endTime.isEmpty())
        params->set(QStringLiteral("end_time"), sys::Value(_endTime + " 23:59:59"));
    if (_teacherId > 0)
        params->set(QStringLiteral("teacher_id"), sys::Value(_teacherId));
    return params;
}

void WalletQueryViewModel::send(quint64 page)
{
    const sys::DictionaryPtr params = queryParameters(page);
    const QString path = _queryType == kBalanceQuery ? kBalanceRecordPath : kTradeRecordPath;
    setRequestState(kRequestStarted);
    setError(std::nullopt);
    const quint64 generation = _generation;
    ZQPayTool::requestWithPath(
        path, params,
        [this, generation, page](const sys::Value &data, const std::optional<ZQPError> &error) {
            // Checked before anything else, so an outdated answer touches neither the state, the
            // error nor the records.
            if (generation != _generation)
                return;
            setRequestState(kRequestEnded);
            if (error) {
                setError(sys::Error(kErrorDomain, error->code(), error->reason(), error->reason()));
                return;
            }
            const sys::DictionaryPtr answer = data.dictionary();
            // Must precede setData, which looks at _page to choose between replacing and
            // appending.
            if (answer)
                _page = page;
            setData(answer ? answer->mutableCopy() : nullptr);
        },
        this);
}

void WalletQueryViewModel::setData(const sys::DictionaryPtr &data)
{
    _data = data;
    if (data) {
        if (_page == 1)
            _records.clear();
        if (const sys::ArrayPtr list = data->value("records").array()) {
            for (const sys::Value &item : list->items()) {
                // Entries that are not objects give null and are skipped, so the list holds no
                // null records from here.
                if (WalletRecordPtr record = WalletRecord::fromJSON(item))
                    _records.append(record);
            }
        }
        const sys::Value sum = data->value("sum");
        // Text and numbers are shown as text; a boolean, null or missing sum gives an empty
        // string.
        _sum = sum.isString() || (sum.isNumber() && !sum.isBool()) ? sys::format("%@", sum)
                                                                   : QString();
        setHasMore(data->value("has_more").toBool());
    }
    // Emitted for null data as well, with the records, sum and has-more flag unchanged.
    Q_EMIT dataChanged();
}

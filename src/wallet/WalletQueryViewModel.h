// The wallet's trade records or balance records as the records screen watches them: the current
// query (list, page, date range, teacher), sent through the payment module's signed request,
// its pages merged into one list with the income sum and the flag for further pages.
//
// Each change of the query (a refresh, another list, other dates or another teacher) starts a
// new generation; a late answer of an earlier one is dropped, so it never replaces or extends
// the list of the query on screen. `page` moves on only with a page that arrived: after a
// failed load-more the next one asks for the same page again.
#pragma once

#include "framework/BaseViewModel.h"
#include "sys/Value.h"
#include "wallet/WalletRecord.h"

#include <QList>

class WalletQueryViewModel : public BaseViewModel {
    Q_OBJECT
    Q_PROPERTY(sys::DictionaryPtr data READ data NOTIFY dataChanged)
public:
    static inline const QString kTradeRecordPath = QStringLiteral("wallet/tradeRecord");
    static inline const QString kBalanceRecordPath = QStringLiteral("wallet/balanceRecord");
    static inline const QString kErrorDomain = QStringLiteral("NUVO");
    static constexpr quint64 kTradeQuery = 0;
    static constexpr quint64 kBalanceQuery = 1;

    explicit WalletQueryViewModel(QObject *parent = nullptr);

    void refreshQueryData();
    void loadMoreQueryData();
    // Sends the query for the current values.
    void loadQueryData();
    // Merges a non-null answer by `page`: page 1 replaces the records, later pages append.
    void setData(const sys::DictionaryPtr &data);
    // The parameters the query sends now for `page`.
    [[nodiscard]] sys::DictionaryPtr queryParameters(quint64 page) const;

    quint64 queryType() const { return _queryType; }
    void setQueryType(quint64 type);
    quint64 page() const { return _page; }
    const QString &start_time() const { return _startTime; }
    void setStart_time(const QString &day);
    const QString &end_time() const { return _endTime; }
    void setEnd_time(const QString &day);
    qint64 teacher_id() const { return _teacherId; }
    void setTeacher_id(qint64 teacherId);
    const QList<WalletRecordPtr> &records() const { return _records; }
    const QString &sum() const { return _sum; }
    const sys::DictionaryPtr &data() const { return _data; }

Q_SIGNALS:
    void dataChanged();

private:
    void send(quint64 page);

    quint64 _queryType = kTradeQuery;
    quint64 _page = 0;
    QString _startTime;
    QString _endTime;
    qint64 _teacherId = 0;
    QList<WalletRecordPtr> _records;
    QString _sum;
    sys::DictionaryPtr _data;
    quint64 _generation = 0;
};

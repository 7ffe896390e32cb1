/*
 * Answers an institution's wallet queries: the account summary, paged trade and balance records,
 * and the teachers who have movements. installPayWalletDesk registers the paths and wraps each
 * handler in the wallet right check, so the handlers themselves run for permitted accounts. A
 * handler takes its institution from the signed-in account, reads the stored records afresh and
 * computes its figures in memory. Nothing here writes to the store. Amounts are summed as decimals
 * and turned into text with two places at the end.
 */
#include "server/pay/PayWalletDesk.h"

#include "server/pay/PayDesk.h"
#include "server/pay/PayHost.h"
#include "sys/Decimal.h"

#include <QDate>
#include <QDateTime>

#include <algorithm>
#include <optional>

namespace platformserver {

namespace {

// Used for the stored "create_time" and for the request's date range alike. Its fixed-width
// fields, from year down to second, are also what lets records sort by comparing the text.
const QString kTimeFormat = QStringLiteral("yyyy-MM-dd HH:mm:ss");

PayReply badRequest()
{
    return PayReply::error(kPayCodeBadRequest, QStringLiteral("请求参数错误"));
}

// The institution comes from the account and not from a request parameter, so a caller can't name
// another one.
InstitutionData institutionOf(Store &store, const PayRequest &request)
{
    return store.of(request.account->institution);
}

// Callers treat an empty text as a parameter that was not given.
QString field(const PayRequest &request, const char *key)
{
    return request.params->value(QString::fromLatin1(key)).toString();
}

// Surrounding blanks are ignored, and text that is not a number falls back to a default Decimal,
// so one unreadable record does not fail the whole query.
sys::Decimal amountOf(const sys::Value &value)
{
    return sys::Decimal::fromString(value.toString().trimmed()).value_or(sys::Decimal());
}

// Adds, staying at the total so far when a sum would not fit (it never does with real money).
void addTo(sys::Decimal &total, const sys::Decimal &amount)
{
    if (const auto sum = total.add(amount))
        total = *sum;
}

// The record's time; an invalid one when it holds none.
QDateTime timeOf(const sys::DictionaryPtr &record)
{
    return QDateTime::fromString(record->value("create_time").toString(), kTimeFormat);
}

// A withdrawal count of the wallet; kWalletDrawLimit while it sets none.
qint64 drawCount(const sys::DictionaryPtr &wallet, const char *key)
{
    const sys::Value count = wallet->value(QString::fromLatin1(key));
    // Tests for a missing value rather than for zero: a stored 0 means no withdrawals are left and
    // must not turn back into the default.
    return count.isNothing() ? kWalletDrawLimit : count.toInt();
}

PayReply accountInfo(Store &store, PayRequest &request)
{
    const InstitutionData data = institutionOf(store, request);
    const std::vector<sys::DictionaryPtr> wallets = data.recordsAfter(kPayWalletKind);
    // The first wallet record counts. Without one, an empty dictionary stands in, so the
    // withdrawal counts take their default and no fine is listed.
    const sys::DictionaryPtr wallet = wallets.empty() ? sys::Dictionary::create() : wallets.front();

    const QDateTime now = QDateTime::currentDateTime();
    const QDate today = now.date();
    // dayOfWeek runs from 1 for Monday to 7 for Sunday, so the week starts on Monday: on a
    // Wednesday (3) this adds 1 - 3 = -2 days, on a Sunday -6. The week may begin in the previous
    // month, so the week's income can exceed the month's.
    const QDateTime weekStart(today.addDays(1 - today.dayOfWeek()), QTime(0, 0));
    const QDateTime monthStart(QDate(today.year(), today.month(), 1), QTime(0, 0));
    sys::Decimal income, expected, week, month;
    for (const sys::DictionaryPtr &record : data.recordsAfter(kWalletTransactionKind)) {
        // Balance records live in the same kind of record and are left out, as the income figures
        // are about trades.
        if (record->value("list").toString() != QLatin1String("trade"))
            continue;
        const sys::Decimal part = amountOf(record->value("income"));
        // Compared as UTF-16 text: a Latin-1 view of these UTF-8 bytes never matched, and every
        // income awaiting settlement was left out of 预期收入.
        if (record->value("settlement").toString() == u"待结算")
            addTo(expected, part);
        // Runs for unsettled records too, so a pending 50.00 appears in both "expected_earning"
        // and "income".
        addTo(income, part);
        const QDateTime time = timeOf(record);
        // A record without a readable time still counts in the totals above, but in neither
        // period; one dated later than now is left out of both periods as well.
        if (time.isValid() && time >= weekStart && time <= now)
            addTo(week, part);
        if (time.isValid() && time >= monthStart && time <= now)
            addTo(month, part);
    }

    auto withdrawList = sys::Array::create();
    const std::vector<sys::DictionaryPtr> cards = data.recordsAfter(kPayCardKind);
    // Withdrawals go to the one card bound on the institution API; its number is kept masked,
    // and shown only to who may withdraw.
    const std::vector<sys::DictionaryPtr> withdrawCards = mayManageWallet(*request.account)
        ? data.recordsAfter(kWithdrawCardKind)
        : std::vector<sys::DictionaryPtr>();
    for (const sys::DictionaryPtr &card : withdrawCards) {
        // The title shows the end of the masked number: a bank named "Bank" and a number ending in
        // 1234 give "Bank(1234)".
        const QString number = card->value("card_masked").toString();
        withdrawList->append(sys::Value(sys::Dictionary::create({
            {"unique_id", card->value("bankNo")},
            {"card_no", number},
            {"card_name", card->value("bank_code")},
            {"title",
                QStringLiteral("%1(%2)").arg(card->value("bankName").toString(), number.right(4))},
            {"icon_url", card->value("icon_url")},
        })));
    }

    auto answer = sys::Dictionary::create({
        {"account_info",
            sys::Dictionary::create({
                {"balance", walletMoneyText(Wallet(data).held(Wallet::Purse::Balance))},
                {"income", income.toFixed(2)},
                {"expected_earning", expected.toFixed(2)},
                {"week_income", week.toFixed(2)},
                {"month_income", month.toFixed(2)},
                {"is_tx", 1},
            })},
        {"card_info",
            sys::Dictionary::create({
                {"pay_card_count", qint64(cards.size())},
                {"withdraw_card_count", qint64(withdrawList->count())},
            })},
        {"draw_cash_limit",
            sys::Dictionary::create({
                {"drawLimit", drawCount(wallet, "draw_limit")},
                {"drawLeft", drawCount(wallet, "draw_left")},
            })},
        {"bank", sys::Dictionary::create({{"withdraw_list", withdrawList}})},
    });
    // A fine is listed only while one is outstanding.
    if (const sys::DictionaryPtr owe = wallet->value("owe").dictionary())
        answer->set(QStringLiteral("owe"), sys::Value(owe));
    return PayReply::ok(answer);
}

// Shared by the trade and balance paths, which differ in `list`. All parameters are checked before
// any record is read, and one that can't be parsed refuses the request instead of being ignored.
PayReply records(Store &store, PayRequest &request, const QString &list)
{
    qint64 page = 1;
    if (const QString text = field(request, "page"); !text.isEmpty()) {
        bool ok = false;
        page = text.toLongLong(&ok);
        if (!ok || page < 1)
            return badRequest();
    }
    // 0 means no teacher filter, and a negative number acts the same, since the filter below
    // applies to positive ids.
    qint64 teacher = 0;
    if (const QString text = field(request, "teacher_id"); !text.isEmpty()) {
        bool ok = false;
        teacher = text.toLongLong(&ok);
        if (!ok)
            return badRequest();
    }
    std::optional<QDateTime> from, to;
    // Both bounds go through the same parsing, each through a pointer to its own optional; one
    // that is not given stays empty and does not filter.
    for (const auto &[key, bound] : {std::pair{"start_time", &from}, std::pair{"end_time", &to}}) {
        const QString text = field(request, key);
        if (text.isEmpty())
            continue;
        // The whole format is required, so a date without a time is refused.
        const QDateTime time = QDateTime::fromString(text, kTimeFormat);
        if (!time.isValid())
            return badRequest();
        *bound = time;
    }

    std::vector<sys::DictionaryPtr> found;
    sys::Decimal sum;
    for (const sys::DictionaryPtr &record :
        institutionOf(store, request).recordsAfter(kWalletTransactionKind)) {
        if (record->value("list").toString() != list)
            continue;
        if (teacher > 0 && record->value("teacher_id").toInt() != teacher)
            continue;
        const QDateTime time = timeOf(record);
        // Both bounds are inclusive. Once either is set, records without a readable time drop out,
        // as they can't be placed in the range. A start after the end is no error and simply
        // matches nothing.
        if ((from && (!time.isValid() || time < *from)) || (to && (!time.isValid() || time > *to)))
            continue;
        found.push_back(record);
        // Added before paging, so the sum covers the whole query and stays the same from page to
        // page.
        addTo(sum, amountOf(record->value("income")));
    }
    // Newest first by comparing the time as text. The sort is stable, so records of the same
    // second keep the order they were read in and don't swap between pages. Records with an empty
    // time come last.
    std::stable_sort(
        found.begin(), found.end(), [](const sys::DictionaryPtr &a, const sys::DictionaryPtr &b) {
            return a->value("create_time").toString() > b->value("create_time").toString();
        });

    auto page_records = sys::Array::create();
    // Both ends are clamped to the number found. With 25 records, page 3 covers indexes 20 to 24,
    // and page 4 starts and ends at 25, giving an empty list rather than an error.
    const qint64 first = std::min<qint64>((page - 1) * kWalletRecordPageSize, qint64(found.size()));
    const qint64 last = std::min<qint64>(first + kWalletRecordPageSize, qint64(found.size()));
    for (qint64 i = first; i < last; ++i) {
        // The fields are removed from a copy, leaving the record that was read as it is.
        const sys::DictionaryPtr shown = found[size_t(i)]->mutableCopy();
        // The desk's own bookkeeping stays on the desk.
        shown->remove(QStringLiteral("id"));
        shown->remove(QStringLiteral("list"));
        shown->remove(QStringLiteral("teacher_id"));
        // Read from the original, because the copy has already lost its "id".
        shown->set(QStringLiteral("record_id"), found[size_t(i)]->value("id").toString());
        page_records->append(sys::Value(shown));
    }
    return PayReply::ok(sys::Dictionary::create({
        {"records", page_records},
        {"sum", sum.toFixed(2)},
        {"has_more", last < qint64(found.size())},
    }));
}

// Builds the list from the movements, not from the teacher records, so a teacher without any
// movement does not appear.
PayReply teachers(Store &store, PayRequest &request)
{
    const InstitutionData data = institutionOf(store, request);
    std::vector<qint64> ids;
    for (const sys::DictionaryPtr &record : data.recordsAfter(kWalletTransactionKind)) {
        const qint64 id = record->value("teacher_id").toInt();
        // Ids of 0 or less mean that the movement belongs to no teacher; the search keeps each id
        // once.
        if (id > 0 && std::find(ids.begin(), ids.end(), id) == ids.end())
            ids.push_back(id);
    }
    std::sort(ids.begin(), ids.end());
    auto list = sys::Array::create();
    for (const qint64 id : ids) {
        const sys::DictionaryPtr teacher = data.record(QStringLiteral("teachers"), id);
        // A movement can name a teacher whose record can't be found; that id is skipped, as there
        // is no name to show.
        if (!teacher)
            continue;
        list->append(sys::Value(sys::Dictionary::create({
            {"user_id", id},
            {"user_name", teacher->value("teacherName")},
            {"avatar", teacher->value("avatar")},
        })));
    }
    return PayReply::ok(list);
}

}  // namespace

void installPayWalletDesk(PayHost &host, Store &store)
{
    // The registered handlers keep this pointer, so the store must outlive the host's use of them.
    Store *shared = &store;
    // Wallet paths are registered through this wrapper so that the right is checked on each
    // request, before the handler reads anything. A path given to host.route directly would miss
    // that check. `host` is captured by reference but used only during this call; the handler
    // itself is moved into the route.
    const auto walletPath = [&host](const QString &path, PayHost::Handler handler) {
        host.route(path, [handler = std::move(handler)](PayRequest &request) {
            return mayManageWallet(*request.account)
                ? handler(request)
                : PayReply::error(kPayCodeNoWalletRight, kNoWalletRightText);
        });
    };
    walletPath(QStringLiteral("wallet/orgAccountInfo"),
        [shared](PayRequest &request) { return accountInfo(*shared, request); });
    walletPath(QStringLiteral("wallet/tradeRecord"), [shared](PayRequest &request) {
        return records(*shared, request, QStringLiteral("trade"));
    });
    walletPath(QStringLiteral("wallet/balanceRecord"), [shared](PayRequest &request) {
        return records(*shared, request, QStringLiteral("balance"));
    });
    walletPath(QStringLiteral("wallet/orgTeachers"),
        [shared](PayRequest &request) { return teachers(*shared, request); });
}

}  // namespace platformserver

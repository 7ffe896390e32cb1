/*
 * Answers the institution's movement list, account summary and points history by reading stored
 * records; nothing here changes money or points. Both lists go the same way: load the records of
 * one kind, filter or sort them in memory, cut one page and attach totals under "additional".
 * Because the page is cut last, the totals describe the whole result and not just the rows sent.
 * The summary reads the wallet through Wallet, so it shows the same balance that withdrawals are
 * checked against.
 */
#include "server/core/WalletRecordRoutes.h"

#include "server/core/PlatformServer.h"
#include "server/core/Wallet.h"
#include "server/core/WithdrawalRoutes.h"
#include "sys/Decimal.h"

#include <QDate>
#include <QDateTime>

#include <algorithm>
#include <optional>

namespace platformserver {

namespace {

ApiReply walletRecordBadRequest()
{
    return ApiReply::error(kCodeBadRequest, QStringLiteral("请求参数错误"));
}

// A day "yyyy-MM-dd" as the first (or, with `end`, the last) millisecond of it, server time.
std::optional<qint64> walletRecordDayBound(const QString &text, bool end)
{
    // A day that does not exist, such as "2026-02-30", parses as invalid and gives no bound, which
    // the caller turns into a refusal rather than an open period.
    const QDate day = QDate::fromString(text, QStringLiteral("yyyy-MM-dd"));
    if (!day.isValid())
        return std::nullopt;
    const QDateTime start(day, QTime(0, 0));
    // The end is one millisecond before the next day's start: "2026-03-05" gives 23:59:59.999 of
    // that day. Adding a calendar day instead of 24 hours keeps this right when the clock changes.
    return end ? start.addDays(1).toMSecsSinceEpoch() - 1 : start.toMSecsSinceEpoch();
}

// The records newest first by their millisecond time.
std::vector<sys::DictionaryPtr> walletRecordNewestFirst(
    std::vector<sys::DictionaryPtr> records, const char *timeKey)
{
    const QString key = QString::fromLatin1(timeKey);
    // The sort is stable, so records of the same millisecond keep their stored order and do not
    // jump between pages from one request to the next.
    std::stable_sort(records.begin(), records.end(),
        [&key](const sys::DictionaryPtr &a, const sys::DictionaryPtr &b) {
            return a->value(key).toInt() > b->value(key).toInt();
        });
    return records;
}

// One cursor page of `found`: the rows as `row` shows them, with the paging fields.
sys::DictionaryPtr walletRecordPage(const std::vector<sys::DictionaryPtr> &found, qint64 page,
    qint64 pageSize, const std::function<sys::DictionaryPtr(const sys::DictionaryPtr &)> &row)
{
    const qint64 total = qint64(found.size());
    // Pages count from 1, and `page` must not be lower or the start would be negative. With 25
    // rows of 10 a page, page 3 covers 20 to 24 and page 4 starts and ends at 25, giving an empty
    // list.
    const qint64 first = std::min(total, (page - 1) * pageSize);
    const qint64 last = std::min(total, first + pageSize);
    auto list = sys::Array::create();
    for (qint64 i = first; i < last; ++i)
        list->append(sys::Value(row(found[size_t(i)])));
    // "next_cursor" is page + 1 even on the last page; "has_more" is what tells the app to stop.
    return sys::Dictionary::create({
        {"list", list},
        {"has_more", last < total ? 1 : 0},
        {"next_cursor", page + 1},
        {"total_number", total},
    });
}

ApiReply accountDetail(ApiRequest &r)
{
    const qint64 page = r.page("next_cursor");
    const qint64 pageSize = r.integer("pageSize", kAccountMovementPageSize);
    // A size outside 1 to 50 is refused, not clamped, so the app never gets a page of another size
    // than it asked for.
    if (pageSize < 1 || pageSize > kAccountMovementMaxPageSize)
        return walletRecordBadRequest();
    // Zero means every teacher, and an empty text leaves it so; a text that is not a number is
    // refused.
    qint64 teacher = 0;
    if (const QString text = r.text("teacherId"); !text.isEmpty()) {
        bool ok = false;
        teacher = text.toLongLong(&ok);
        if (!ok)
            return walletRecordBadRequest();
    }
    std::optional<qint64> from, to;
    if (const QString text = r.text("startTime"); !text.isEmpty()) {
        from = walletRecordDayBound(text, false);
        if (!from)
            return walletRecordBadRequest();
    }
    if (const QString text = r.text("endTime"); !text.isEmpty()) {
        to = walletRecordDayBound(text, true);
        if (!to)
            return walletRecordBadRequest();
    }
    std::vector<sys::DictionaryPtr> found;
    sys::Decimal income;
    for (const sys::DictionaryPtr &movement : r.data.recordsAfter(kAccountMovementKind)) {
        const qint64 time = movement->value("createTime").toInt();
        // Both ends of the period are inclusive, and an end not given leaves that side open.
        if ((teacher > 0 && movement->value("teacher_id").toInt() != teacher)
            || (from && time < *from) || (to && time > *to))
            continue;
        found.push_back(movement);
        // Rows without "+" stay in the list but do not count as income: "+" 100.00, "+" 20.50 and
        // "-" 30.00 make 120.50.
        if (movement->value("opDesc").toString() != QLatin1String("+"))
            continue;
        // An amount that cannot be read or added leaves the total as it was; its row is still
        // listed.
        const auto amount = sys::Decimal::fromString(movement->value("opMoney").toString());
        if (const auto sum = amount ? income.add(*amount) : std::nullopt)
            income = *sum;
    }
    const sys::DictionaryPtr answer = walletRecordPage(walletRecordNewestFirst(found, "createTime"),
        page, pageSize, [](const sys::DictionaryPtr &movement) {
            // The teacher's id serves only the filter above, so it is taken off a copy before the
            // row is sent.
            const sys::DictionaryPtr shown = movement->mutableCopy();
            shown->remove(QStringLiteral("teacher_id"));
            return shown;
        });
    answer->set(QStringLiteral("additional"),
        sys::Dictionary::create({{"total_money", income.toFixed(2)}}));
    return ApiReply::ok(answer);
}

ApiReply accountInfo(ApiRequest &r)
{
    const Wallet wallet(r.data);
    // Only an absent count means the full allowance of 3; a stored 0 stays 0. drawsLeft in the
    // withdrawal routes applies the same rule and must agree with this.
    const sys::Value left = wallet.record()->value("draw_left");
    return ApiReply::ok(sys::Dictionary::create({
        // Exact amounts travel as text; the app reads a text or a number alike.
        {"balance", walletMoneyText(wallet.held(Wallet::Purse::Balance))},
        {"drawLeft", left.isNothing() ? kWithdrawalsPerPeriod : left.toInt()},
    }));
}

ApiReply integralDetail(Store &store, ApiRequest &r)
{
    const qint64 page = r.page("next_cursor");
    const sys::DictionaryPtr answer = walletRecordPage(
        walletRecordNewestFirst(r.data.recordsAfter(kIntegralRecordKind), "opTime"), page,
        kIntegralPageSize, [](const sys::DictionaryPtr &change) {
            // Each row is built anew from three fields, so whatever else a points record holds is
            // not sent.
            return sys::Dictionary::create({
                {"opType", change->value("opType")},
                {"opTime", change->value("opTime")},
                {"opIntegral", change->value("opIntegral")},
            });
        });
    // The points total comes from the member's account data; it is not added up from the changes
    // listed.
    const sys::DictionaryPtr member = memberAccountData(store, *r.account);
    answer->set(QStringLiteral("additional"),
        sys::Dictionary::create({
            {"orgIntegral", member->value("integral")},
            {"integralURL", r.baseUrl + QStringLiteral("/org/integralRule")},
        }));
    return ApiReply::ok(answer);
}

}  // namespace

void registerWalletRecordRoutes(PlatformServer &server)
{
    using A = PlatformServer::Access;
    using S = PlatformServer::Signing;
    server.route(QStringLiteral("/service/getOrgAccountDetail.do"), A::SignedIn,
        [](ApiRequest &r) { return accountDetail(r); });
    server.route(QStringLiteral("/service/getOrgAccountInfo.do"), A::SignedIn,
        [](ApiRequest &r) { return accountInfo(r); });
    // The handler keeps a reference to the store, which must therefore outlive the registered
    // routes.
    Store &store = server.store();
    server.route(QStringLiteral("/app/integral/detail.do"), A::SignedIn,
        [&store](ApiRequest &r) { return integralDetail(store, r); });
    // integralDetail gives this address out as a bare link, without session or signature, so the
    // route must accept requests that carry neither.
    server.route(
        QStringLiteral("/org/integralRule"), A::Public,
        [](ApiRequest &) {
            return plainPage(QStringLiteral("积分规则"),
                QStringLiteral(
                    "<p>每日签到得1积分。</p><p>学员报名付费课程，每满100元得10积分。</p>"
                    "<p>积分可在平台活动中抵用推广服务。</p>"));
        },
        S::None);
}

}  // namespace platformserver

// The local platform's withdrawal: the bound card and limits, codes per purpose, exact amounts
// moved in the seeded wallet, the binding form's banks and regions, binding and unbinding, and
// one institution kept from another's card.
#include "api/PlatformServerTestSupport.h"

#include "server/core/WithdrawalRoutes.h"
#include "sys/Decimal.h"

#include <atomic>
#include <memory>

using namespace platformserver;
using namespace platformtest;

namespace {

const QString kInfo = QStringLiteral("/service/drawCashInfo.do");
const QString kCode = QStringLiteral("/service/getCode.do");
const QString kDraw = QStringLiteral("/service/drawCash.do");
const QString kBind = QStringLiteral("/service/bindBank.do");
const QString kUnbind = QStringLiteral("/service/unbindBankCard.do");

class PlatformServerWithdrawalTest : public PlatformServerFixture {
protected:
    void SetUp() override
    {
        PlatformServerFixture::SetUp();
        // Each code request comes after the app's countdown would have let it.
        _server->codeGuard().setClockForTesting(
            [seconds = std::make_shared<std::atomic<qint64>>(0)] {
                // The step is taken on each reading of the clock, not on each request: fetch_add
                // hands back the old value, so readings run 0, then kResendSeconds + 1, then twice
                // that. The count sits behind a shared_ptr so that copies of the lambda go on from
                // one clock, and it is atomic because the in-process server answers on another
                // thread while the test blocks in its client.
                return seconds->fetch_add(CodeGuard::kResendSeconds + 1);
            });
    }
    QString masterToken() { return signInAs(kMasterMobile, kPassword); }

    // A fresh code of the purpose ("0" withdrawal, "1" unbinding) sent to the demo master.
    QString codeOf(const QString &token, const char *category, const char *type = "1")
    {
        // dataOf expects code 0, so a refused code request fails here and does not pass silently
        // with an older code. The fixture keeps one code per mobile whatever its purpose, so a
        // second call replaces what codeFor returns.
        dataOf(kCode, token, {{"category", category}, {"type", type}});
        return codeFor(kMasterMobile);
    }

    // Reads the first wallet record straight from the seeded institution's store, past the routes,
    // so a test can compare what was saved with what the server answers. It is null when there is
    // no wallet, and the tests dereference it unchecked, so they rely on the seed having one.
    sys::DictionaryPtr wallet()
    {
        const auto wallets = _server->store()
                                 .of(Store::kSeedInstitution)
                                 .recordsAfter(QStringLiteral("pay_wallets"));
        return wallets.empty() ? nullptr : wallets.front();
    }
};

// The steps build on each other: one withdrawal code is carried through a series of refusals,
// spent by a small withdrawal and then tried again. The later steps depend on the balance and the
// count the earlier ones left.
TEST_F(PlatformServerWithdrawalTest, WithdrawsAnExactAmountAfterEveryCheckWithAFreshCode)
{
    const QString token = masterToken();
    const sys::Value info = dataOf(kInfo, token);
    EXPECT_EQ(info["bankName"].toString(), QStringLiteral("工商银行"));
    EXPECT_EQ(info["cardNum"].toString(), QStringLiteral("6222********5678"));
    EXPECT_EQ(info["drawLimit"].toString(), QStringLiteral("3000.00"));
    EXPECT_EQ(info["drawLeft"].toInt(), kWithdrawalsPerPeriod);
    EXPECT_TRUE(info["icon_url"].toString().endsWith(QStringLiteral("/images/bank-icbc.png")));
    // The card is named in later requests by the number and the masked text exactly as the info
    // route gave them; the full card number is never sent here.
    const std::string bankNo = info["bankNo"].toString().toStdString();
    const std::string card = info["cardNum"].toString().toStdString();

    // An unbinding's code does not withdraw.
    const QString unbindCode = codeOf(token, "1");
    EXPECT_EQ(refusalOf(kDraw, token,
                  {{"bankNo", bankNo}, {"cardNum", card}, {"amount", "50.00"},
                      {"code", unbindCode.toStdString()}}),
        QStringLiteral("验证码错误或已过期"));

    // One code serves the whole table and the wrong card after it. If a refusal used it up, the
    // next row would get the code message in place of its own.
    const std::string code = codeOf(token, "0").toStdString();
    const struct {
        const char *amount;
        const char *refusal;
    } refused[] = {
        {"3000.01", "余额不足"},
        {"0", "金额不能为空"},
        {"12.345", "金额不能为空"},
        {"1e3", "金额不能为空"},
        {"", "金额不能为空"},
    };
    for (const auto &c : refused) {
        SCOPED_TRACE(c.amount);
        EXPECT_EQ(
            refusalOf(kDraw, token,
                {{"bankNo", bankNo}, {"cardNum", card}, {"amount", c.amount}, {"code", code}}),
            QString::fromUtf8(c.refusal));
    }
    EXPECT_EQ(refusalOf(kDraw, token,
                  {{"bankNo", "other"}, {"cardNum", card}, {"amount", "50.00"}, {"code", code}}),
        QStringLiteral("银行卡信息有误，请重新绑定"));
    // The refusals above left the code usable.
    dataOf(
        kDraw, token, {{"bankNo", bankNo}, {"cardNum", card}, {"amount", "0.10"}, {"code", code}});
    // 3000.00 less 0.10, compared as text so that a rounding error or a lost trailing zero would
    // show. The count fell by one, so the refusals before it cost no withdrawal.
    EXPECT_EQ(wallet()->value("balance").toString(), QStringLiteral("2999.90"));
    EXPECT_EQ(wallet()->value("draw_left").toInt(), kWithdrawalsPerPeriod - 1);
    EXPECT_EQ(refusalOf(kDraw, token,
                  {{"bankNo", bankNo}, {"cardNum", card}, {"amount", "0.10"}, {"code", code}}),
        QStringLiteral("验证码错误或已过期"));

    // The whole rest, then no withdrawal is left.
    dataOf(kDraw, token,
        {{"bankNo", bankNo}, {"cardNum", card}, {"amount", "2999.90"},
            {"code", codeOf(token, "0", "10").toStdString()}});
    EXPECT_EQ(wallet()->value("balance").toString(), QStringLiteral("0.00"));
    EXPECT_EQ(dataOf(kInfo, token)["drawLimit"].toString(), QStringLiteral("0.00"));
    // The emptied wallet is refilled to 10.00 with no withdrawals left. Asking for 5 then passes
    // the balance check, so the refusal below can come from the count alone.
    const sys::DictionaryPtr changed = wallet();
    changed->set(QStringLiteral("balance"), QStringLiteral("10.00"));
    changed->set(QStringLiteral("draw_left"), 0);
    _server->store()
        .of(Store::kSeedInstitution)
        .saveRecord(QStringLiteral("pay_wallets"), changed->value("id").toInt(), changed);
    EXPECT_EQ(refusalOf(kDraw, token,
                  {{"bankNo", bankNo}, {"cardNum", card}, {"amount", "5"},
                      {"code", codeOf(token, "0").toStdString()}}),
        QStringLiteral("提现次数已使用完，无法提现"));
}

// The order carries the test: a valid form is refused while the seeded card is bound, the card is
// unbound, broken forms are refused, and the same valid form then binds.
TEST_F(PlatformServerWithdrawalTest, BindsOneCardInARealRegionAndUnbindsItWithItsCode)
{
    const QString token = masterToken();
    const sys::ArrayPtr banks
        = dataOf(QStringLiteral("/service/getBankList.do"), token)["list"].array();
    // An assertion that stops the test, since the lines after it dereference the list and read its
    // first entry.
    ASSERT_TRUE(banks && banks->count() >= 3);
    EXPECT_EQ(banks->at(0)["code"].toString(), QStringLiteral("ICBC"));
    EXPECT_TRUE(banks->at(0)["icon_url"].toString().startsWith(_server->baseUrl()));
    const sys::ArrayPtr provinces
        = dataOf(QStringLiteral("/service/getProvince.do"), token)["list"].array();
    ASSERT_TRUE(provinces && provinces->count() >= 3);
    const sys::ArrayPtr cities
        = dataOf(QStringLiteral("/service/getCityByPid.do"), token, {{"area_id", "33"}})["list"]
              .array();
    ASSERT_TRUE(cities && cities->count() >= 2);
    EXPECT_EQ(cities->at(0)["name"].toString(), QStringLiteral("杭州市"));

    const httplib::Params form = {{"code", "CCB"}, {"bankName", "建设银行"},
        {"card", "6217000012345678901"}, {"province", "33"}, {"city", "3301"}, {"uname", "林晓"}};
    EXPECT_EQ(refusalOf(kBind, token, form), QStringLiteral("已绑定银行卡，请先解除绑定"));

    const std::string bankNo = dataOf(kInfo, token)["bankNo"].toString().toStdString();
    // No code has been requested in this test yet, so this covers a code the server never sent.
    EXPECT_EQ(refusalOf(kUnbind, token, {{"bankNo", bankNo}, {"code", "000000"}}),
        QStringLiteral("验证码错误或已过期"));
    // A withdrawal's code does not unbind.
    EXPECT_EQ(
        refusalOf(kUnbind, token, {{"bankNo", bankNo}, {"code", codeOf(token, "0").toStdString()}}),
        QStringLiteral("验证码错误或已过期"));
    dataOf(kUnbind, token, {{"bankNo", bankNo}, {"code", codeOf(token, "1").toStdString()}});
    EXPECT_EQ(refusalOf(kInfo, token, {}), QStringLiteral("请先绑定银行卡"));

    // Makes a copy of the valid form with one field changed, so each refusal below has a single
    // cause. The old entry is erased first because httplib's Params is a multimap, where insert
    // alone would send both values.
    const auto with = [&form](const char *key, const char *value) {
        httplib::Params changed = form;
        changed.erase(key);
        changed.insert({key, value});
        return changed;
    };
    // Six digits, one short of the lower bound of seven.
    EXPECT_EQ(
        refusalOf(kBind, token, with("card", "621700")), QStringLiteral("银行卡必须是7~30位"));
    // Fourteen characters would fit the length, but the spaces are not accepted as part of a
    // number.
    EXPECT_EQ(refusalOf(kBind, token, with("card", "6217 0000 1234")),
        QStringLiteral("银行卡必须是7~30位"));
    EXPECT_EQ(refusalOf(kBind, token, with("uname", " ")), QStringLiteral("开户名称不能为空"));
    // City 4401 is sent with the form's province 33, whose own city 3301 is accepted below.
    EXPECT_EQ(refusalOf(kBind, token, with("city", "4401")), QStringLiteral("开户行地区不能为空"));
    EXPECT_EQ(refusalOf(kBind, token, with("code", "CMB")), QStringLiteral("请先选择银行"));
    dataOf(kBind, token, form);

    const sys::Value info = dataOf(kInfo, token);
    EXPECT_EQ(info["bankName"].toString(), QStringLiteral("建设银行"));
    // The number has 19 digits: the first 4 and last 4 stay and the 11 between become stars.
    EXPECT_EQ(info["cardNum"].toString(), QStringLiteral("6217***********8901"));
    // A new binding gets a new number, so one remembered from the earlier card does not name this
    // one.
    EXPECT_NE(info["bankNo"].toString().toStdString(), bankNo);
    // The whole number is kept nowhere.
    for (const sys::DictionaryPtr &card :
        _server->store().of(Store::kSeedInstitution).recordsAfter(kWithdrawCardKind))
        EXPECT_FALSE(sys::Json::serialize(sys::Value(card)).contains("6217000012345678901"));
}

TEST_F(PlatformServerWithdrawalTest, AnotherInstitutionNeitherSeesNorUnbindsTheDemoCard)
{
    const std::string bankNo = dataOf(kInfo, masterToken())["bankNo"].toString().toStdString();
    ASSERT_TRUE(_server->store().createMaster(
        QStringLiteral("13900000077"), QStringLiteral("+86"), kPassword));
    const QString other = signInAs(QStringLiteral("13900000077"), kPassword);
    ASSERT_FALSE(other.isEmpty());
    EXPECT_EQ(refusalOf(kInfo, other, {}), QStringLiteral("请先绑定银行卡"));
    dataOf(kCode, other, {{"category", "1"}, {"type", "1"}});
    // The code is valid and was sent to this institution's own mobile, so the refusal comes from
    // the card belonging to another institution.
    EXPECT_EQ(
        refusalOf(kUnbind, other,
            {{"bankNo", bankNo}, {"code", codeFor(QStringLiteral("13900000077")).toStdString()}}),
        QStringLiteral("银行卡不存在"));
    EXPECT_EQ(refusalOf(kCode, other, {{"category", "7"}, {"type", "1"}}),
        QStringLiteral("请求参数错误"));
    // The demo master still gets its card, so the refused unbinding changed nothing.
    EXPECT_FALSE(dataOf(kInfo, masterToken())["bankNo"].toString().isEmpty());
}

}  // namespace

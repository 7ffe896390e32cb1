// The home tab's data: the banners read from the JSON text inside the answer (any unreadable
// step gives the default banner), the figures with numeric text, a missing state and no
// broadcasts, the figures model refreshed in place, and the failures that keep what was there.
#include "home/HomeBaseModel.h"
#include "home/HomeTestSupport.h"
#include "home/HomeViewModel.h"
#include "sys/Json.h"

namespace {

using namespace hometest;

// The data of a banner answer whose "result" is `result` (nothing: no "result" at all).
sys::Value homeDataBannerAnswer(const std::optional<QByteArray> &result)
{
    // The "result" entry is JSON kept as text, not a nested dictionary, so the reader has to parse
    // it a second time.
    auto data = sys::Dictionary::create();
    if (result)
        data->set(QStringLiteral("result"), QString::fromUtf8(*result));
    return sys::Value(data);
}

TEST(HomeBannerReading, EachAnswerGivesItsBannersOrNone)
{
    // Banners are read only from "data", then "124". A missing or broken step on that path yields
    // an empty list, as do elements that are not objects, and none of the cases may fail in any
    // other way.
    const struct {
        const char *name;
        std::optional<QByteArray> result;
        QStringList materials;
    } cases[] = {
        {"two banners in order",
            R"({"data": {"124": [{"click": "https://a", "material": "https://img/1", "x": 1},
                {"material": "https://img/2"}]}})",
            {"https://img/1", "https://img/2"}},
        {"empty list", R"({"data": {"124": []}})", {}},
        {"no result", std::nullopt, {}},
        {"not JSON", "{data: [", {}},
        {"no data", R"({"124": [{"material": "https://img/1"}]})", {}},
        {"another position only", R"({"data": {"125": [{"material": "https://img/1"}]}})", {}},
        {"elements that are not objects", R"({"data": {"124": [3, "x", null]}})", {}},
    };
    for (const auto &c : cases) {
        const BannerModelList banners
            = HomeViewModel::bannersFromAnswer(homeDataBannerAnswer(c.result));
        QStringList materials;
        // Order matters: the addresses are compared as a list, so the banners must come out as
        // they stand in the answer.
        for (const BannerModelPtr &banner : banners)
            materials << banner->imgUrl();
        EXPECT_EQ(materials, c.materials) << c.name;
    }
    const BannerModelList two = HomeViewModel::bannersFromAnswer(
        homeDataBannerAnswer(R"({"data": {"124": [{"click": "https://a", "material": "m"}]}})"));
    ASSERT_EQ(two.size(), 1);
    EXPECT_EQ(two.first()->webUrl(), "https://a");
    // The element has no name, and the field stays null instead of becoming an empty text.
    EXPECT_TRUE(two.first()->name().isNull());
}

TEST(HomeFiguresReading, NumericTextMissingStateAndBroadcasts)
{
    // Counts may arrive as text or as numbers: "12" is read as 12 and 3 stays 3. The 1 in havePwd
    // counts as true, and the absent auditStatus falls back to 0.
    const HomeBaseModelPtr figures = HomeBaseModel::fromData(sys::Json::parse(
        R"({"tuv": "12", "ytNewOrder": 3, "weekOrder": "7", "havePwd": 1,
            "broadcast": [{"content": "通知", "url": "https://b"}]})"));
    ASSERT_TRUE(figures);
    EXPECT_EQ(figures->tuv, 12);
    EXPECT_EQ(figures->ytNewOrder, 3);
    EXPECT_EQ(figures->weekOrder, 7);
    EXPECT_TRUE(figures->havePwd);
    EXPECT_EQ(figures->auditStatus, 0);
    ASSERT_TRUE(figures->broadcast());
    ASSERT_EQ(figures->broadcast()->size(), 1u);
    EXPECT_EQ(figures->broadcast()->front()->title(), "通知");
    EXPECT_EQ(figures->broadcast()->front()->url(), "https://b");
    EXPECT_TRUE(figures->broadcast()->front()->tag().isNull());

    const HomeBaseModelPtr bare
        = HomeBaseModel::fromData(sys::Json::parse(R"({"auditStatus": 2})"));
    ASSERT_TRUE(bare);
    EXPECT_EQ(bare->auditStatus, 2);
    // An absent broadcast gives no list, while an empty array gives a list that is present but
    // empty. The ticker's height depends on that difference: 0.1 for the former, 40 for the
    // latter.
    EXPECT_FALSE(bare->broadcast());
    // Data that is not an object gives a null pointer, so callers must check it before use.
    EXPECT_FALSE(HomeBaseModel::fromData(sys::Json::parse("[1]")));
    const HomeBaseModelPtr empty
        = HomeBaseModel::fromData(sys::Json::parse(R"({"broadcast": []})"));
    ASSERT_TRUE(empty);
    ASSERT_TRUE(empty->broadcast());
    EXPECT_TRUE(empty->broadcast()->empty());
}

class HomeDataTest : public HomeFixture { };

TEST_F(HomeDataTest, ViewModelLoadsKeepsTheFiguresObjectAndSurvivesFailures)
{
    HomeViewModel model(&context);
    // Before any request the model already holds one banner, the default one, and a figures
    // object.
    ASSERT_EQ(model.bannerModels().size(), 1);
    EXPECT_EQ(model.bannerModels().first()->imgUrl(), BannerModel::kDefaultMaterial);
    const HomeBaseModelPtr figures = model.homeBaseModel();

    int completions = 0;
    figures->refresh([&](const std::shared_ptr<sys::Model> &m, const std::optional<sys::Error> &e) {
        EXPECT_FALSE(e);
        // Refreshing fills the existing object and hands that same object to the completion, so
        // pointers taken earlier, like this one, see the new figures.
        EXPECT_EQ(m.get(), figures.get());
        ++completions;
    });
    ASSERT_TRUE(until([&] { return completions == 1; }));
    EXPECT_EQ(figures->ytNewOrder, 6);
    answerFigures(R"("auditStatus": 2, "broadcast": [{"content": "通知"}])");
    figures->refresh([&](const std::shared_ptr<sys::Model> &, const std::optional<sys::Error> &) {
        ++completions;
    });
    ASSERT_TRUE(until([&] { return completions == 2; }));
    EXPECT_EQ(model.homeBaseModel().get(), figures.get());
    EXPECT_EQ(figures->auditStatus, 2);
    ASSERT_TRUE(figures->broadcast());
    EXPECT_EQ(figures->broadcast()->size(), 1u);

    // An answer without data changes nothing and completes nothing.
    server.routeReply("POST", kDataPath, testsupport::Reply::json(R"({"code": 0, "msg": ""})"));
    // Here the completion is never called, so there is nothing to count up to. The test waits
    // instead until one more request has reached the server and none is still running.
    const int asked = server.requestCount(kDataPath);
    figures->refresh([&](const std::shared_ptr<sys::Model> &, const std::optional<sys::Error> &) {
        ++completions;
    });
    ASSERT_TRUE(until([&] { return server.requestCount(kDataPath) > asked && requestsIdle(); }));
    EXPECT_EQ(completions, 2);
    EXPECT_EQ(figures->auditStatus, 2);

    // A failed banner request keeps the list; a failed visitor request still completes.
    bool bannersDone = false;
    // A successful load comes first, so that the later failure has a list fetched from the server
    // to preserve and not just the default banner.
    model.refreshBanners(
        [&](const std::optional<BannerModelList> &banners, const std::optional<sys::Error> &error) {
            EXPECT_FALSE(error);
            ASSERT_TRUE(banners);
            EXPECT_EQ(banners->size(), 1);
            bannersDone = true;
        });
    ASSERT_TRUE(until([&] { return bannersDone; }));
    const BannerModelList kept = model.bannerModels();
    // The two requests treat the same failure differently: the banners hand over an error and no
    // list, while the visitors complete without an error and merely leave their info unset.
    server.routeReply("POST", kBannerPath, testsupport::Reply::json(failAnswer(500, "坏了")));
    server.routeReply("POST", kVisitorPath, testsupport::Reply::json(failAnswer(500, "坏了")));
    bool failed = false, visitorsDone = false;
    model.refreshBanners(
        [&](const std::optional<BannerModelList> &banners, const std::optional<sys::Error> &error) {
            EXPECT_FALSE(banners);
            EXPECT_TRUE(error);
            failed = true;
        });
    model.getrecentVisitor([&](const std::optional<sys::Error> &error) {
        EXPECT_FALSE(error);
        visitorsDone = true;
    });
    // Both completions are awaited before the state is checked, since either request may finish
    // first.
    ASSERT_TRUE(until([&] { return failed && visitorsDone; }));
    // The failure must leave the list as it was, without falling back to the default banner.
    EXPECT_EQ(model.bannerModels(), kept);
    EXPECT_FALSE(model.dicVisitorInfo());
}

}  // namespace

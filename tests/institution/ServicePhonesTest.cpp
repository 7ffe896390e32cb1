// The phone list and the two phone forms: the 400 notice until the server says the institution
// has a line, the hotline numbers split into and joined from the five fields, and the one
// mobile checked before it is sent.
#include "framework/CusAlertView.h"
#include "institution/InstitutionSetup.h"
#include "institution/InstitutionTestSupport.h"
#include "institution/ZQsetPhoneDetailViewController.h"
#include "institution/ZQsetServerPhoneContentView.h"
#include "institution/ZQsetServicPheoneViewController.h"
#include "kit/ZQsetPhoneJieDanContentView.h"
#include "shell/MeProfileViewController.h"
#include "shell/PlaceholderViewController.h"
#include "shell/ViewControllerManager.h"
#include "shell/ZQMyAccountManagerViewController.h"
#include "ui/Label.h"
#include "ui/NavigationController.h"
#include "ui/TextField.h"
#include "ui/Window.h"
#include "ui/testing/Driver.h"

namespace {

using institutiontest::InstitutionFixture;
using institutiontest::okAnswer;

const QString kHas400Path = QStringLiteral("/service/has400.do");
// The hotline form loads its numbers through this path; the test further down expects such a load
// to carry mobileOptType "1". Saving goes to kUpdate400Path instead.
const QString kMobilePath = QStringLiteral("/app/auth/mobile.do");
const QString kUpdate400Path = QStringLiteral("/app/auth/update400.do");
const QString kGetOpportunityPath = QStringLiteral("/app/auth/getOpportunityPhone.do");
const QString kUpdateOpportunityPath = QStringLiteral("/app/auth/updateOpportunityPhone.do");

// Runs the list and the form controllers themselves against replies routed per path, with time
// moved by hand. SetUp gives both save paths a success and the recommended number an empty value;
// a test that needs another answer routes the same path again, and the later route is the one that
// counts.
class ServicePhonesTest : public InstitutionFixture {
protected:
    void SetUp() override
    {
        InstitutionFixture::SetUp();
        // The virtual clock starts after the base set-up and is released after the base tear-down,
        // so the whole of the base tear-down still runs in virtual time.
        _clock = std::make_unique<testsupport::VirtualClockScope>();
        InstitutionSetup::install();
        server.routeReply("POST", kUpdate400Path, testsupport::Reply::json(okAnswer("{}")));
        server.routeReply("POST", kUpdateOpportunityPath, testsupport::Reply::json(okAnswer("{}")));
        server.routeReply(
            "POST", kGetOpportunityPath, testsupport::Reply::json(okAnswer(R"({"value": ""})")));
        nav = new ui::NavigationController(
            new PlaceholderViewController(QStringLiteral("HomePageManagerViewController")));
        nav->installAsRootOf(window.get());
    }
    void TearDown() override
    {
        // The alert stack is a shared instance, so an alert left by a test that stopped early
        // would be counted by the next one, which expects exactly one alert or none.
        for (CusAlertView *alert : CusAlertViewStack::sharedInstance().alertViews())
            alert->dismissWithAnimation(false);
        InstitutionFixture::TearDown();
        _clock.reset();
    }

    // Pushes a form of the given type and returns once its first request has reached the server.
    // `path` has to be the one that type loads from, otherwise the wait runs out and the
    // expectation fails.
    ZQsetPhoneDetailViewController *openDetail(qint64 type, const QString &path)
    {
        auto *detail = new ZQsetPhoneDetailViewController;
        detail->setType(type);
        // Counted before the push, so a request made earlier in the same test can't satisfy the
        // wait.
        const int before = server.requestCount(path);
        nav->pushViewController(detail, false);
        EXPECT_TRUE(testsupport::waitUntil([&] { return server.requestCount(path) > before; }));
        // The wait ends when the server has the request, which is before the form has handled the
        // reply. This gives the reply a moment, but callers still wait for the value they need.
        ui::test::advance(0.1);
        settle();
        return detail;
    }

    static QStringList texts(ZQsetServerPhoneContentView *form)
    {
        QStringList all;
        for (ui::TextField *field : form->phones())
            all << field->text();
        return all;
    }

    // Not an owner: the pointer turns null by itself when the navigation controller is destroyed.
    QPointer<ui::NavigationController> nav;
    std::unique_ptr<testsupport::VirtualClockScope> _clock;
};

TEST_F(ServicePhonesTest, HotlineRowShowsTheNoticeUntilTheServerSaysThereIsALine)
{
    // Without an answer the institution counts as having no line.
    server.routeReply("POST", kHas400Path, testsupport::Reply::drop());
    // The cast gives null both when the name makes nothing and when it makes some other screen, so
    // the assertion below covers both.
    auto *list = qobject_cast<ZQsetServicPheoneViewController *>(
        ViewControllerManager::makeScreen(ZQsetServicPheoneViewController::kClassName));
    ASSERT_TRUE(list) << "the hub's phone row makes the list by name";
    nav->pushViewController(list, false);
    settle();
    list->didSelectRowAtIndexPath(list->tableView(), ui::IndexPath::forRow(0, 0));
    settle();
    QList<CusAlertView *> alerts = CusAlertViewStack::sharedInstance().alertViews();
    ASSERT_EQ(alerts.size(), 1);
    // The expected text is composed with the same constant and helpers as the app uses, so the
    // check is on how the parts are joined and not on one particular phone number.
    EXPECT_EQ(alerts.first()->messageLabel()->text(),
        ZQsetServicPheoneViewController::kNoticeMessage
            + ZQMyAccountManagerViewController::groupedServiceNumber(
                MeProfileViewController::customerServiceNumber()));
    alerts.first()->dismissWithAnimation(false);
    screenshot(QStringLiteral("service_phone_list"));

    // With a line, the row opens the hotline form; the other row the mobile form.
    server.routeReply(
        "POST", kHas400Path, testsupport::Reply::json(okAnswer(R"({"has400": true})")));
    server.routeReply("POST", kMobilePath, testsupport::Reply::json(okAnswer(R"({"mobile": ""})")));
    // The list is already on screen, so it's asked to load again by hand. The tap on row 0 must
    // wait for isHave400(), because until then that row shows the notice instead of opening a
    // form.
    list->requestServer();
    ASSERT_TRUE(testsupport::waitUntil([&] { return list->isHave400(); }));
    const struct {
        int row;
        qint64 type;
    } rows[] = {{0, ZQsetPhoneDetailViewController::kHotlineType},
        {1, ZQsetPhoneDetailViewController::kOpportunityType}};
    for (const auto &r : rows) {
        SCOPED_TRACE(r.row);
        list->didSelectRowAtIndexPath(list->tableView(), ui::IndexPath::forRow(r.row, 0));
        auto *detail = qobject_cast<ZQsetPhoneDetailViewController *>(nav->topViewController());
        ASSERT_TRUE(detail);
        EXPECT_EQ(detail->type(), r.type);
        // Popped without animation, so that the list is on top again before the next row is
        // selected.
        nav->popViewController(false);
        settle();
    }
    EXPECT_TRUE(CusAlertViewStack::sharedInstance().alertViews().isEmpty());
}

TEST_F(ServicePhonesTest, HotlineNumbersJoinSkippingBlankFields)
{
    // Each field that isn't blank adds its text and a comma, except the fifth, which adds no
    // comma: "a" and "c" give "a,c,", five full fields give "a,b,c,d,e", and "e" alone in the last
    // gives "e". Spaces and line breaks alone count as blank, but text that is kept isn't trimmed,
    // so " a" becomes " a,".
    const struct {
        QStringList fields;
        QString joined;
    } cases[] = {
        {{"a", "", "c", "", ""}, "a,c,"},
        {{"a", "b", "c", "d", "e"}, "a,b,c,d,e"},
        {{"", " ", "\n", "", "  "}, ""},
        {{"", "", "", "", "e"}, "e"},
        {{" a", "", "", "", ""}, " a,"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.fields.join(QLatin1Char('|')).toStdString());
        EXPECT_EQ(ZQsetPhoneDetailViewController::joinPhone400(c.fields), c.joined);
    }
}

TEST_F(ServicePhonesTest, StoredNumbersFillTheFieldsAndTheFieldsAreSaved)
{
    server.routeReply(
        "POST", kMobilePath, testsupport::Reply::json(okAnswer(R"({"mobile": "a,b,"})")));
    ZQsetPhoneDetailViewController *detail
        = openDetail(ZQsetPhoneDetailViewController::kHotlineType, kMobilePath);
    EXPECT_EQ(server.lastRequest().formField(QStringLiteral("mobileOptType")), QStringLiteral("1"));
    ZQsetServerPhoneContentView *form = detail->phoneView();
    ASSERT_TRUE(testsupport::waitUntil([&] { return detail->phone400() == "a,b,"; }));
    EXPECT_EQ(texts(form), QStringList({"a", "b", "", "", ""}));
    screenshot(QStringLiteral("service_phone_hotline_form"));

    // The stored text is cut at its commas and each part goes into the field at its place. Seven
    // parts fill five fields and the last two are dropped. "a,b," has three parts, the third
    // empty, so field three is cleared while four and five keep "x". An empty text is one empty
    // part, which clears the first field only.
    const struct {
        const char *stored;
        QStringList before;
        QStringList after;
    } splits[] = {
        // Each stored value differs from the one before, so the wait below sees the new answer.
        {"1,2,3,4,5,6,7", {"", "", "", "", ""}, {"1", "2", "3", "4", "5"}},
        {"a,b,", {"x", "x", "x", "x", "x"}, {"a", "b", "", "x", "x"}},
        {"", {"x", "x", "", "", ""}, {"", "x", "", "", ""}},
    };
    for (const auto &s : splits) {
        SCOPED_TRACE(s.stored);
        // The fields are filled beforehand so that one the answer doesn't reach can be told from
        // one it clears.
        for (int i = 0; i < 5; ++i)
            form->phones()[size_t(i)]->setText(s.before.at(i));
        server.routeReply("POST", kMobilePath,
            testsupport::Reply::json(okAnswer(QByteArray("{\"mobile\": \"") + s.stored + "\"}")));
        const int before = server.requestCount(kMobilePath);
        detail->requestServer();
        // Both conditions are needed: the count shows that a new request went out, and phone400()
        // shows that its answer has been taken in.
        ASSERT_TRUE(testsupport::waitUntil([&] {
            return server.requestCount(kMobilePath) > before
                && detail->phone400() == QString::fromUtf8(s.stored);
        }));
        EXPECT_EQ(texts(form), s.after);
    }

    // The last split case left "x" in the second field and nothing in the fourth and fifth. The
    // second is therefore cleared here, and the two numbers left join as
    // "01012345678,13800001002,".
    form->phone1()->setText(QStringLiteral("01012345678"));
    form->phone2()->setText(QString());
    form->phone3()->setText(QStringLiteral("13800001002"));
    detail->saveEditInfo(nullptr);
    ASSERT_TRUE(testsupport::waitUntil([&] { return server.requestCount(kUpdate400Path) == 1; }));
    EXPECT_EQ(server.lastRequest().formField(QStringLiteral("mobile")),
        QStringLiteral("01012345678,13800001002,"));
    ASSERT_TRUE(testsupport::waitUntil([&] {
        return toastOn(detail->view()) == ZQsetPhoneDetailViewController::kHotlineSavedText;
    }));
    EXPECT_EQ(nav->topViewController(), detail) << "the form stays open after saving";
}

TEST_F(ServicePhonesTest, OnlyAMainlandMobileIsSentAsTheRecommendedNumber)
{
    server.routeReply("POST", kGetOpportunityPath,
        testsupport::Reply::json(okAnswer(R"({"value": "13800001002"})")));
    ZQsetPhoneDetailViewController *detail
        = openDetail(ZQsetPhoneDetailViewController::kOpportunityType, kGetOpportunityPath);
    ui::TextField *field = detail->jieDanphoneView()->phone();
    ASSERT_TRUE(testsupport::waitUntil([&] { return field->text() == "13800001002"; }));
    EXPECT_EQ(detail->title(), ZQsetPhoneDetailViewController::kOpportunityTitle);
    screenshot(QStringLiteral("service_phone_mobile_form"));

    // Twelve digits, eleven digits that start with 2, eleven digits with a space among them, and
    // nothing at all: each is turned down with the same toast.
    for (const char *bad : {"138000010021", "23800001002", "1380000 1002", ""}) {
        SCOPED_TRACE(bad);
        field->setText(QString::fromUtf8(bad));
        detail->saveEditInfo(nullptr);
        settle();
        EXPECT_EQ(toastOn(detail->view()), ZQsetPhoneDetailViewController::kBadMobileText);
        // Gives the toast time to go, so that the next value has to raise its own and can't pass
        // on the previous one.
        ui::test::advance(3);
        settle();
    }
    // Checked after all four values, so this one count shows that none of them reached the server.
    // The good number sent next can then be awaited as request number one.
    EXPECT_EQ(server.requestCount(kUpdateOpportunityPath), 0);
    field->setText(QStringLiteral("13900002222"));
    detail->saveEditInfo(nullptr);
    ASSERT_TRUE(
        testsupport::waitUntil([&] { return server.requestCount(kUpdateOpportunityPath) == 1; }));
    EXPECT_EQ(
        server.lastRequest().formField(QStringLiteral("value")), QStringLiteral("13900002222"));
    ASSERT_TRUE(testsupport::waitUntil([&] {
        return toastOn(detail->view()) == ZQsetPhoneDetailViewController::kOpportunitySavedText;
    }));
}

}  // namespace

// The message settings and the reply text panel as real offscreen windows: the three switches,
// the automatic-reply summary from the IM facade, the section texts and the 150-character panel.
#include "framework/UIPlaceHolderTextView.h"
#include "framework/ZQsetServicPhoneCell.h"
#include "im/core/AutoResponseList.h"
#include "im/core/ZQIMManagerAutoResponseInterface.h"
#include "shell/PlaceholderViewController.h"
#include "shell/SettingsTestSupport.h"
#include "shell/ZQAddReplayinputView.h"
#include "shell/ZQsetMessageSwitchTableCell.h"
#include "shell/ZQupdateMessageSetViewController.h"
#include "sys/Dispatch.h"
#include "sys/UserDefaults.h"
#include "ui/Button.h"
#include "ui/Label.h"
#include "ui/NavigationController.h"
#include "ui/ProgressHud.h"
#include "ui/Switch.h"
#include "ui/TableView.h"
#include "ui/TextInput.h"
#include "ui/TextView.h"
#include "ui/Window.h"
#include "ui/testing/Driver.h"

#include <QApplication>
#include <QInputMethodEvent>

#include <optional>

using settingstest::errorAnswer;
using settingstest::okAnswer;
using settingstest::SettingsFixture;

namespace {

// Expected in two situations: when the facade reports automatic replies as disabled, and while the
// screen still has its first text because no list could be read.
const QString kMessageSettingsOff = QStringLiteral("当前自动回复状态已关闭，点击开启");

// The IM facade's automatic-reply read, answered on a later turn of the event loop.
class ScriptedAutoReplies final : public ZQIMManagerAutoResponseInterface {
public:
    // Copies the scripted answer at the moment of asking, so a script() call made before the
    // callback runs changes later reads only. With neither an error nor a list scripted, success
    // receives a null list.
    void getAllAutoResponseWithSuccess(
        ListSuccess success, Failure failure, QObject *context) override
    {
        // Counted when asked, not when answered, so a test can check the number of reads while an
        // answer is still pending.
        ++asks;
        const auto answer = list;
        const auto fault = error;
        sys::dispatchMain(context, [success, failure, answer, fault] {
            if (fault)
                failure(*fault);
            else
                success(answer);
        });
    }
    // The message settings change nothing: the other operations are refused if ever called.
    void addAutoResponseWithContent(const QString &, IdSuccess, Failure f, QObject *) override
    {
        f(unexpected());
    }
    void editAutoResponseWithContent(
        const QString &, qint64, IdSuccess, Failure f, QObject *) override
    {
        f(unexpected());
    }
    void setEnableAutoResponseWithEnable(bool, Done, Failure f, QObject *) override
    {
        f(unexpected());
    }
    void setSelectedAutoResponseWithContentId(qint64, Done, Failure f, QObject *) override
    {
        f(unexpected());
    }
    void delAutoResponseWithContentId(qint64, Done, Failure f, QObject *) override
    {
        f(unexpected());
    }
    // ADD_FAILURE marks the test as failed but lets it run on, and the returned error still goes
    // to the caller's failure callback, so the screen is not left waiting for an answer.
    static sys::Error unexpected()
    {
        ADD_FAILURE() << "the message settings changed an automatic reply";
        return sys::Error(QStringLiteral("test"), -3, QStringLiteral("unexpected"));
    }
    // Items as (content, selected).
    void script(bool enable, const QList<QPair<QString, bool>> &items)
    {
        // New objects are built on each call instead of changing the old ones, because a pending
        // read may still hold the previous list.
        list = std::make_shared<AutoResponseList>();
        list->setting = std::make_shared<AutoResponseSetting>();
        list->setting->enable = enable;
        for (const auto &[content, selected] : items) {
            auto item = std::make_shared<AutoResponseItem>();
            item->content = content;
            item->selected = selected;
            list->list.push_back(item);
        }
        // A set error wins over the list in the read, so without this reset a list scripted after
        // a failure would never be delivered.
        error.reset();
    }
    // Null until script() is first called.
    std::shared_ptr<AutoResponseList> list;
    std::optional<sys::Error> error;
    // Runs on over the whole test and is not reset by script(), so compare it with a value taken
    // beforehand.
    int asks = 0;
};

// Signs a user in and puts the scripted facade in place before any screen is opened. Tests set the
// server answers and the replies first and then call openMessageSettings(), because the screen
// does its reads at opening.
class MessageSettings : public SettingsFixture {
protected:
    void SetUp() override
    {
        SettingsFixture::SetUp();
        signInMaster(QStringLiteral("小星星"));
        // The lambda captures the fixture and hands out a pointer to its own member, so the
        // provider must not outlive this object; TearDown removes it.
        ZQIMManagerAutoResponseInterface::setProvider([this] { return &replies; });
    }
    void TearDown() override
    {
        ZQIMManagerAutoResponseInterface::setProvider(nullptr);
        SettingsFixture::TearDown();
    }
    // Each call builds and opens a new screen, which is how the table-driven tests get fresh
    // server reads for each case.
    ZQupdateMessageSetViewController *openMessageSettings()
    {
        auto *screen = new ZQupdateMessageSetViewController;
        open(screen);
        return screen;
    }
    static ui::TableViewCell *cellAt(ZQupdateMessageSetViewController *s, int section, int row = 0)
    {
        return s->tableView()->cellForRowAtIndexPath(ui::IndexPath::forRow(row, section));
    }
    // Null when the section has no row or its row is of another cell class, so a changed table
    // layout shows up as a null switch.
    static ui::Switch *switchOf(ZQupdateMessageSetViewController *s, int section)
    {
        auto *cell = dynamic_cast<ZQsetMessageSwitchTableCell *>(cellAt(s, section));
        return cell ? cell->receiveMsgSwitch() : nullptr;
    }
    // The marker for a missing row differs from an empty string, because an empty summary is a
    // valid result when replies are enabled but none is selected.
    static QString summaryOf(ZQupdateMessageSetViewController *s)
    {
        auto *cell = dynamic_cast<ZQsetServicPhoneCell *>(
            cellAt(s, ZQupdateMessageSetViewController::ReplySection));
        return cell ? cell->infoLabel()->text() : QStringLiteral("<no row>");
    }
    // Searches the footer for a label by class, so it does not depend on how the footer is nested.
    // A section without a footer or label gives an empty string.
    static QString footerOf(ZQupdateMessageSetViewController *s, int section)
    {
        ui::View *footer = s->tableView()->footerViewForSection(section);
        auto *label = footer ? ui::test::findByClass<ui::Label>(footer) : nullptr;
        return label ? label->text() : QString();
    }

    ScriptedAutoReplies replies;
};

// Turning the switch off raises a question and writes only after confirmation; turning it on
// writes straight away. Each case runs on a newly opened screen.
TEST_F(MessageSettings, StudentConsultationSwitchAsksBeforeTurningOff)
{
    enum class Choice { None, Cancel, Confirm };
    struct Case {
        const char *name;
        bool serverPermit;
        Choice choice;
        bool writeFails;
        // The org_permit values expected in the posted writes, in full; an empty list means that
        // nothing may be written.
        QStringList sent;
        // Kept apart from isPermit because the two can differ: after a failed write the switch
        // stays off while isPermit keeps the value the server last gave.
        bool switchOn;
        bool isPermit;
        QString toast;
    };
    // For "failed write" the server first reports 1, so the switch starts on; the tap and the
    // confirmation post "0", the 500 answer shows its text as the toast, and isPermit stays true.
    const Case cases[] = {
        {"off then cancel", true, Choice::Cancel, false, {}, true, true, {}},
        {"off then confirm", true, Choice::Confirm, false, {"0"}, false, false, {}},
        {"on without a question", false, Choice::None, false, {"1"}, true, true, {}},
        {"failed write", true, Choice::Confirm, true, {"0"}, false, true, "网络繁忙"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Requests of the previous case would otherwise still be in the list that posted()
        // returns, and the comparison with the expected values would fail.
        server.clearRequests();
        answers[QStringLiteral("getPermitChat.do")]
            = okAnswer(c.serverPermit ? R"({"org_permit": 1})" : R"({"org_permit": 0})");
        answers[QStringLiteral("setPermitChat.do")]
            = c.writeFails ? errorAnswer(500, QStringLiteral("网络繁忙")) : okAnswer();
        ZQupdateMessageSetViewController *screen = openMessageSettings();
        ui::Switch *toggle = switchOf(screen, ZQupdateMessageSetViewController::PermitSection);
        ASSERT_TRUE(toggle);
        // The tap flips whatever state is there, so the case only means something if the switch
        // starts from the server's value.
        ASSERT_EQ(toggle->isOn(), c.serverPermit);
        ASSERT_TRUE(ui::test::tap(toggle));
        settle();
        EXPECT_EQ(alertShows(), c.choice != Choice::None);
        if (c.choice != Choice::None) {
            ASSERT_TRUE(tapAlertButton(
                c.choice == Choice::Cancel ? QStringLiteral("取消") : QStringLiteral("确定")));
        }
        // The write and its answer must both be through before the checks below, since isPermit
        // and the toast depend on the answer.
        ASSERT_TRUE(waitForRequests());
        settle();
        // Comparing the whole list checks the number of writes as well as the value, so a
        // duplicate post fails too.
        EXPECT_EQ(posted(QStringLiteral("setPermitChat.do"), QStringLiteral("org_permit")), c.sent);
        EXPECT_EQ(toggle->isOn(), c.switchOn);
        EXPECT_EQ(screen->isPermit(), c.isPermit);
        EXPECT_EQ(toastOn(screen->view()), c.toast);
    }
}

TEST_F(MessageSettings, OrderNoticesAreWrittenAtOnceWithoutAQuestion)
{
    struct Case {
        const char *name;
        bool serverValue;
        bool writeFails;
        QString sent;
        bool isSend;
        QString toast;
    };
    // In "failed write" the value starts false, the tap posts "1", and the error leaves isSend at
    // false with the server's text as the toast.
    const Case cases[] = {
        {"on", false, false, "1", true, {}},
        {"off", true, false, "0", false, {}},
        {"failed write", false, true, "1", false, "订单通知设置失败"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        server.clearRequests();
        answers[QStringLiteral("getMsgSendConfig.do")]
            = okAnswer(c.serverValue ? R"({"value": true})" : R"({"value": false})");
        answers[QStringLiteral("msgSendConfig.do")]
            = c.writeFails ? errorAnswer(500, QStringLiteral("订单通知设置失败")) : okAnswer();
        ZQupdateMessageSetViewController *screen = openMessageSettings();
        ASSERT_EQ(screen->isSend(), c.serverValue);
        ui::Switch *toggle = switchOf(screen, ZQupdateMessageSetViewController::OrderSection);
        ASSERT_TRUE(toggle);
        ASSERT_TRUE(ui::test::tap(toggle));
        settle();
        EXPECT_FALSE(alertShows());
        ASSERT_TRUE(waitForRequests());
        settle();
        // A list of exactly one value: a missing write and a repeated one both fail.
        EXPECT_EQ(posted(QStringLiteral("msgSendConfig.do"), QStringLiteral("value")),
            QStringList{c.sent});
        EXPECT_EQ(screen->isSend(), c.isSend);
        EXPECT_EQ(toastOn(screen->view()), c.toast);
    }
}

TEST_F(MessageSettings, ReadFailuresShowTheReasonAndLeaveBothSwitchesOff)
{
    // Both reads fail with the same text, so the expected toast does not depend on which answer
    // arrives last.
    answers[QStringLiteral("getPermitChat.do")] = errorAnswer(500, QStringLiteral("读取失败"));
    answers[QStringLiteral("getMsgSendConfig.do")] = errorAnswer(500, QStringLiteral("读取失败"));
    ZQupdateMessageSetViewController *screen = openMessageSettings();
    EXPECT_EQ(toastOn(screen->view()), QStringLiteral("读取失败"));
    EXPECT_FALSE(screen->isPermit());
    EXPECT_FALSE(screen->isSend());
    EXPECT_FALSE(switchOf(screen, ZQupdateMessageSetViewController::PermitSection)->isOn());
    EXPECT_FALSE(switchOf(screen, ZQupdateMessageSetViewController::OrderSection)->isOn());
}

TEST_F(MessageSettings, SoundSwitchStoresTheSettingAndChangesTheFooter)
{
    sys::UserDefaults &defaults = sys::UserDefaults::standard();
    (void)defaults.setBool(true, QStringLiteral("isplaySound"));
    ZQupdateMessageSetViewController *screen = openMessageSettings();
    const int sound = ZQupdateMessageSetViewController::SoundSection;
    // Measured with the longer "sound on" text showing; the loop then checks that the switch
    // changes the text without moving the rows below it.
    const double footerHeight = screen->tableView()->rectForFooterInSection(sound).height();
    EXPECT_EQ(footerOf(screen, sound), QStringLiteral("收到聊天消息时，系统将通过声音和振动提醒"));
    // The setting starts as true, so the first tap must give false and the second must bring back
    // true.
    for (bool expected : {false, true}) {
        SCOPED_TRACE(expected);
        ASSERT_TRUE(ui::test::tap(switchOf(screen, sound)));
        settle();
        // Reads the stored value directly, so the test proves that the tap was saved and not just
        // shown on the screen.
        EXPECT_EQ(defaults.objectForKey(QStringLiteral("isplaySound")), sys::Value(expected));
        EXPECT_EQ(switchOf(screen, sound)->isOn(), expected);
        EXPECT_EQ(footerOf(screen, sound),
            expected ? QStringLiteral("收到聊天消息时，系统将通过声音和振动提醒")
                     : QStringLiteral("收到聊天消息时，系统将不再提示"));
        EXPECT_DOUBLE_EQ(screen->tableView()->rectForFooterInSection(sound).height(), footerHeight);
    }
    // The sound setting lives in the user defaults alone, so the two taps must not add a request
    // to those made at opening.
    EXPECT_EQ(server.requestCount(), 2) << "only the two reads at opening";

    // Absent means off.
    defaults.removeObjectForKey(QStringLiteral("isplaySound"));
    // Needs a new screen, since the one above was opened while the key still existed.
    EXPECT_FALSE(openMessageSettings()->isplaySound());
}

TEST_F(MessageSettings, AutoReplySummaryFollowsTheFacadeAtEveryAppearance)
{
    struct Case {
        const char *name;
        bool enable;
        QList<QPair<QString, bool>> items;
        QString summary;
    };
    // Disabled wins over a selected item, so the second case shows the "off" text although 甲 is
    // selected. In the third, 甲 and 丙 are both selected and the one further down the list is
    // shown. Neighbouring cases expect different texts, so the wait in the loop cannot be
    // satisfied by the summary left over from the case before.
    const Case cases[] = {
        {"enabled, none selected", true, {{"甲", false}, {"乙", false}}, ""},
        {"disabled", false, {{"甲", true}}, kMessageSettingsOff},
        {"two selected: the later", true, {{"甲", true}, {"乙", false}, {"丙", true}}, "丙"},
    };
    // Set before opening, so the very first read fails; the reason appears as a toast and the
    // summary keeps its first text.
    replies.error = sys::Error(QStringLiteral("IM"), 1, QStringLiteral("自动回复读取失败"));
    ZQupdateMessageSetViewController *screen = openMessageSettings();
    ASSERT_TRUE(testsupport::waitUntil([&] { return !toastOn(screen->view()).isEmpty(); }));
    EXPECT_EQ(toastOn(screen->view()), QStringLiteral("自动回复读取失败"));
    EXPECT_EQ(summaryOf(screen), kMessageSettingsOff);

    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Coming back from a screen above refreshes the summary.
        nav->pushViewController(new PlaceholderViewController(QStringLiteral("Above")), false);
        settle();
        // Scripted while the screen is covered, so the new answer is ready when the pop makes it
        // appear again.
        replies.script(c.enable, c.items);
        // Taken after the push has settled, so the check below counts only the read caused by
        // coming back.
        const int asked = replies.asks;
        nav->popViewController(false);
        settle();
        EXPECT_EQ(replies.asks, asked + 1);
        ASSERT_TRUE(testsupport::waitUntil([&] { return summaryOf(screen) == c.summary; }))
            << summaryOf(screen).toStdString();
        EXPECT_TRUE(toastOn(screen->view()).isEmpty()) << "the spinner is gone";
    }
}

TEST_F(MessageSettings, WithoutTheIMFacadeTheSummaryKeepsItsFirstText)
{
    // Undoes the provider installed by SetUp. The screen must then start no read and show no
    // spinner, as no answer would ever come to remove it.
    ZQIMManagerAutoResponseInterface::setProvider(nullptr);
    ZQupdateMessageSetViewController *screen = openMessageSettings();
    EXPECT_EQ(summaryOf(screen), kMessageSettingsOff);
    EXPECT_FALSE(ui::ProgressHud::hudForView(screen->view()));
}

TEST_F(MessageSettings, RowsOpenTheBlacklistAndTheReplyScreens)
{
    replies.script(false, {});
    ZQupdateMessageSetViewController *screen = openMessageSettings();
    const struct {
        int section;
        int row;
        const char *screenClass;
    } rows[] = {{2, 0, "ContactsBlackListViewController"}, {4, 0, "ZQAutoReplyViewController"},
        {4, 1, "ZQFastReplyViewController"}};
    for (const auto &r : rows) {
        SCOPED_TRACE(r.screenClass);
        ASSERT_TRUE(ui::test::tap(cellAt(screen, r.section, r.row)));
        settle();
        // The rows lead to placeholder controllers that carry the name of the screen they
        // represent. If another kind of controller were pushed, the cast would give null and the
        // assertion would stop the test.
        auto *top = qobject_cast<PlaceholderViewController *>(nav->topViewController());
        ASSERT_TRUE(top);
        EXPECT_EQ(top->screenClassName(), QString::fromLatin1(r.screenClass));
        // Returns to the settings so that the next row is tapped on the top screen.
        nav->popViewController(false);
        settle();
    }
    // Headers and footers are as tall as their texts in the 12-point font, plus 10.
    ui::TableView *table = screen->tableView();
    // Fixed heights, unlike the text-based ones below: 10 above the first section and 1 above the
    // second.
    EXPECT_DOUBLE_EQ(table->rectForHeaderInSection(0).height(), 10);
    EXPECT_DOUBLE_EQ(table->rectForHeaderInSection(1).height(), 1);
    EXPECT_DOUBLE_EQ(table->rectForHeaderInSection(4).height(),
        screen->heightForSection(QStringLiteral("自动回复设置")) + 10);
    EXPECT_DOUBLE_EQ(table->rectForFooterInSection(1).height(),
        screen->heightForSection(screen->noticeArray().value(1)) + 10);
    EXPECT_GT(screen->heightForSection(screen->noticeArray().value(1)),
        screen->heightForSection(screen->noticeArray().value(0)))
        << "the order notice text wraps to two lines";
    // Blank text counts as no text, so it gets height 0 and not the height of one line.
    EXPECT_DOUBLE_EQ(screen->heightForSection(QStringLiteral("  ")), 0);
}

TEST_F(MessageSettings, Screenshot)
{
    // Answers with a JSON true, whereas the switch test above answers with the numbers 1 and 0.
    answers[QStringLiteral("getPermitChat.do")] = okAnswer(R"({"org_permit": true})");
    replies.script(true, {{"您好，老师稍后回复您", true}});
    ZQupdateMessageSetViewController *screen = openMessageSettings();
    // The summary arrives on a later turn of the event loop; without the wait the picture could
    // still show the first text.
    ASSERT_TRUE(testsupport::waitUntil(
        [&] { return summaryOf(screen) == QStringLiteral("您好，老师稍后回复您"); }));
    settle();
    EXPECT_TRUE(ui::test::savePng(nullptr, testsupport::screenshotPath("message-settings.png")));
}

// The reply panel on its own.
class ReplyPanel : public SettingsFixture {
protected:
    // The panel is created on the view of a controller that is already open, so it belongs to a
    // real window and can take the input focus.
    ZQAddReplayinputView *makePanel()
    {
        auto *holder = new PlaceholderViewController(QStringLiteral("Holder"));
        open(holder);
        auto *panel = new ZQAddReplayinputView(ui::Rect(0, 100, 375, 200), holder->view());
        settle();
        return panel;
    }
    // Sends a finished input-method text straight to the inner editor, replacing any composition
    // in progress, so the test needs no real input method.
    static void commit(ZQAddReplayinputView *panel, const QString &text)
    {
        QInputMethodEvent event;
        event.setCommitString(text);
        QApplication::sendEvent(panel->textView()->textView()->editorWidget(), &event);
        settle();
    }
    // Sends text that is still being composed: the editor shows it, but it is not committed until
    // commit() follows.
    static void compose(ZQAddReplayinputView *panel, const QString &text)
    {
        QInputMethodEvent event(text, {});
        QApplication::sendEvent(panel->textView()->textView()->editorWidget(), &event);
        settle();
    }
    static QString counter(ZQAddReplayinputView *panel)
    {
        return panel->textView()->lastWordLable()->text();
    }
    void TearDown() override
    {
        // The input language is shared static state, so a test that set Chinese would otherwise
        // influence the tests after it.
        ui::TextInputMode::setCurrentPrimaryLanguage(QStringLiteral("en-US"));
        SettingsFixture::TearDown();
    }
};

TEST_F(ReplyPanel, CountsTypedCharactersAndKeepsTheLimit)
{
    ZQAddReplayinputView *panel = makePanel();
    EXPECT_EQ(counter(panel), QStringLiteral("0/150"));
    EXPECT_EQ(panel->titleLabel()->text(), QStringLiteral("添加"));
    ASSERT_TRUE(panel->becomeFirstResponder());

    struct Step {
        const char *name;
        std::function<void()> act;
        int length;
        QString counter;
    };
    // The steps compose with a Chinese input method, so the language has to be set before the
    // first of them runs.
    ui::TextInputMode::setCurrentPrimaryLanguage(QStringLiteral("zh-Hans"));
    // The steps build on each other. 148 letters plus the five of "zhong" make 153, which is
    // allowed while composing. The commit replaces those five with three characters, giving 151,
    // and the last one is cut to reach 150.
    const Step steps[] = {
        {"148 typed", [panel] { commit(panel, QString(148, QLatin1Char('a'))); }, 148, "148/150"},
        {"composing is counted, not cut", [panel] { compose(panel, QStringLiteral("zhong")); }, 153,
            "153/150"},
        {"the commit is cut to the limit", [panel] { commit(panel, QStringLiteral("中国人")); },
            150, "150/150"},
        {"a relayout keeps the counter", [panel] { panel->textView()->setNeedsLayout(); }, 150,
            "150/150"},
    };
    for (const Step &s : steps) {
        SCOPED_TRACE(s.name);
        s.act();
        // size() counts UTF-16 units, the same measure that the counter shows.
        EXPECT_EQ(panel->text().size(), s.length);
        EXPECT_EQ(counter(panel), s.counter);
    }
    EXPECT_TRUE(panel->text().endsWith(QStringLiteral("中国")));

    // 151 typed at once leave 150; a character of two units does not fit into the last one.
    ui::TextInputMode::setCurrentPrimaryLanguage(QStringLiteral("en-US"));
    // Empties the field so that the next commit is measured from zero.
    panel->textView()->textView()->setText(QString());
    commit(panel, QString(151, QLatin1Char('b')));
    EXPECT_EQ(panel->text(), QString(150, QLatin1Char('b')));
    EXPECT_EQ(counter(panel), QStringLiteral("150/150"));
    panel->textView()->textView()->setText(QString());
    commit(panel, QString(149, QLatin1Char('c')));
    // The emoji takes two UTF-16 units, so 149 + 2 = 151 is over the limit. Cutting one unit would
    // leave half a character, so the whole emoji is dropped and the length stays 149.
    commit(panel, QStringLiteral("😀"));
    EXPECT_EQ(panel->text(), QString(149, QLatin1Char('c')));
    EXPECT_EQ(counter(panel), QStringLiteral("149/150"));

    // The panel took the focus at the start of the test, so this shows that the button ends the
    // editing.
    panel->cancleBtn()->sendActions(ui::Control::kTouchUpInside);
    EXPECT_FALSE(panel->textView()->textView()->isFirstResponder());
}

TEST_F(ReplyPanel, EditingAnExistingTextAndTheTitleByType)
{
    ZQAddReplayinputView *panel = makePanel();
    const QString twenty(20, QChar(0x4E2D));
    panel->setText(twenty);
    EXPECT_EQ(panel->text(), twenty);
    // Checked once right after setText() and again after settling: the counter must be updated at
    // once and must survive the layout that follows.
    EXPECT_EQ(counter(panel), QStringLiteral("20/150"));
    settle();
    EXPECT_EQ(counter(panel), QStringLiteral("20/150"));

    // The order matters. Type 1 sets the edit title and type 0 the add title, while type 2 leaves
    // the title as it is; that is why 2 appears after each of them with a different expected text.
    const struct {
        quint64 type;
        const char *title;
    } types[] = {{1, "编辑"}, {2, "编辑"}, {0, "添加"}, {2, "添加"}};
    for (const auto &t : types) {
        panel->setType(t.type);
        EXPECT_EQ(panel->type(), t.type);
        EXPECT_EQ(panel->titleLabel()->text(), QString::fromUtf8(t.title)) << t.type;
    }
    // Parts where the panel puts them.
    EXPECT_EQ(panel->finishBtn()->frame(), ui::Rect(330, 0, 40, 40));
    EXPECT_EQ(panel->titleLabel()->frame(), ui::Rect(87.5, 12, 200, 20));
    EXPECT_EQ(panel->textView()->frame(), ui::Rect(15, 44, 345, 141));
    EXPECT_FALSE(panel->cancleBtn()->image().isNull());
    EXPECT_FALSE(panel->finishBtn()->image().isNull());
    EXPECT_TRUE(ui::test::savePng(panel, testsupport::screenshotPath("reply-panel.png")));
}

}  // namespace

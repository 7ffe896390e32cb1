// The row registry, the bubble base and the text, emoticon, image, card and unsupported rows.
#include "chat/ZQAudioChatCell.h"
#include "chat/ZQCardChatCell.h"
#include "chat/ZQChatCellFactory.h"
#include "chat/ZQChatDisplayTextView.h"
#include "chat/ZQChatUnSupportCell.h"
#include "chat/ZQEmojiChatCell.h"
#include "chat/ZQImageChatCell.h"
#include "chat/ZQTextChatCell.h"
#include "sys/Pasteboard.h"
#include "ui/ActivityIndicatorView.h"
#include "ui/Button.h"
#include "ui/EditMenu.h"
#include "ui/ImageView.h"
#include "ui/Label.h"
#include "ui/Screen.h"
#include "ui/Text.h"
#include "ui/Window.h"
#include "ui/testing/Driver.h"

#include "chat/ChatRowsTestSupport.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

using namespace chatrows;

namespace {

// Rows come from the real registry and are put inside an EventSink, so an event that a row sends
// up its superviews ends in the sink, where the tests read its name and object. The width of 375
// is the base for the positions and widths expected below.
class ChatRows : public ::testing::Test {
protected:
    void SetUp() override
    {
        loginOwner();
        window.makeKeyAndVisible();
        sink = new EventSink(ui::Rect(0, 0, 375, 667));
        window.addSubview(sink);
    }
    // The menu is reached through static calls, so one left open could still be visible to the
    // next test.
    void TearDown() override { ui::EditMenu::hide(); }

    // A row of the registry for the message, filled and placed in the window.
    template <class T> T *show(const IMMessagePtr &m, double y = 0)
    {
        ui::TableViewCell *cell
            = ZQChatCellFactory::sharedInstance()->cellWithMessageType(m->msg_t);
        // The function returns a value, so ASSERT cannot be used in it; a wrong row class is
        // reported here and the caller gets null.
        auto *typed = dynamic_cast<T *>(cell);
        EXPECT_NE(typed, nullptr);
        // The height is taken from the message before the row is filled, so a height that does not
        // fit the content shows up in the laid-out row.
        const double h = ZQChatCellFactory::sharedInstance()->cellHeightWithMessage(m, {0, 0});
        cell->setFrame(ui::Rect(0, y, 375, h));
        sink->addSubview(cell);
        dynamic_cast<ZQChatViewCellProtocol *>(cell)->setCellInfo(m, {0, 0});
        ui::test::layoutAll();
        return typed;
    }

    // Declared before the window, so it is in force before the window is built and until after it
    // is gone.
    testsupport::VirtualClockScope clock;
    ui::Window window;
    EventSink *sink = nullptr;
};

// Makes a registry entry whose row is a plain ui::TableViewCell without ZQChatViewCellProtocol,
// which is the broken row contract that the registry test needs.
const ZQChatCellClass &chatCellsTestClass(const QString &name)
{
    static QHash<QString, ZQChatCellClass> classes;
    if (!classes.contains(name))
        classes.insert(name,
            ZQChatCellClass{name, [name] { return new ui::TableViewCell({}, name); },
                [](const IMMessagePtr &, const ui::IndexPath &) { return 7.0; }});
    return classes[name];
}

}  // namespace

TEST(ChatCellFactory, MapsEveryTypeToItsRowAndLaterRegistrationsReplaceEarlierOnes)
{
    auto *factory = ZQChatCellFactory::sharedInstance();
    // Type 3 has no row of its own and falls back to the unsupported one, while -100 is registered
    // for that row; canHandleMessageType tells the two apart below. An unknown number such as 99
    // ends at the same row.
    const QList<QPair<qint64, QString>> table = {
        {0, "ZQTextChatCell"},
        {1, "ZQImageChatCell"},
        {2, "ZQAudioChatCell"},
        {3, "ZQChatUnSupportCell"},  // location
        {4, "ZQGossipTableViewCell"},
        {5, "ZQCardChatCell"},
        {6, "ZQEmojiChatCell"},
        {7, "ZQGossipTableViewCell"},
        {99, "ZQChatUnSupportCell"},
        {-5, "ZQChatUnSupportCell"},
        {-100, "ZQChatUnSupportCell"},
    };
    for (const auto &[type, name] : table) {
        SCOPED_TRACE(type);
        EXPECT_EQ(factory->cellIdentifierWithMessageType(type), name);
        // The caller owns the new row, so the test has to free it.
        std::unique_ptr<ui::TableViewCell> cell(factory->cellWithMessageType(type));
        ASSERT_NE(cell, nullptr);
        EXPECT_EQ(cell->reuseIdentifier(), name);
        EXPECT_NE(dynamic_cast<ZQChatViewCellProtocol *>(cell.get()), nullptr);
    }
    EXPECT_FALSE(factory->canHandleMessageType(3));
    EXPECT_TRUE(factory->canHandleMessageType(-100));
    EXPECT_EQ(factory->cellHeightWithMessage(location(), {0, 0}), 44);

    // A later class replaces the earlier one; a null class changes nothing.
    factory->registerClass(&chatCellsTestClass("FirstRow"), 4242);
    factory->registerClass(&chatCellsTestClass("SecondRow"), 4242);
    factory->registerClass(nullptr, 4242);
    EXPECT_EQ(factory->cellIdentifierWithMessageType(4242), "SecondRow");
    // A row class whose rows break the row contract makes no row.
    EXPECT_EQ(factory->cellWithMessageType(4242), nullptr);
}

TEST_F(ChatRows, TheNameAndTagShowOnlyForOthersGroupMessagesAndMoveTheBubbleDown)
{
    struct Case {
        bool own;
        qint64 chat;
        bool name;
        double height;
    };
    // The name line of others' group messages pushes the bubble down by 25 points, from 10.5 to
    // 35.5, and makes the row 28 points higher, 89 instead of 61. Both conditions must hold: an
    // own group message stays at 61.
    const Case cases[]
        = {{false, 1, true, 89}, {true, 1, false, 61}, {false, 0, false, 61}, {true, 0, false, 61}};
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << c.own << " " << c.chat);
        const IMMessagePtr m = voice(7, QStringLiteral("https://files.test/a.mp3"), c.own, c.chat);
        auto *cell = show<ZQAudioChatCell>(m);
        EXPECT_EQ(!cell->nameLabel()->isHidden(), c.name);
        EXPECT_EQ(cell->nameLabel()->text().isEmpty(), !c.name);
        EXPECT_DOUBLE_EQ(cell->bubbleContainerView()->frame().top(), c.name ? 35.5 : 10.5);
        EXPECT_DOUBLE_EQ(
            ZQChatCellFactory::sharedInstance()->cellHeightWithMessage(m, {}), c.height);
        // Own rows sit at the right, 6 points left of the avatar.
        const ui::Rect head = cell->headImageView()->frame();
        // An own avatar starts at 375 - 40 - 10 = 325. Another's starts at 10 and the bubble at 10
        // + 40 + 6 = 56, which is the same gap mirrored.
        EXPECT_DOUBLE_EQ(head.left(), c.own ? 375 - 40 - 10 : 10);
        if (c.own)
            EXPECT_DOUBLE_EQ(cell->bubbleContainerView()->frame().right(), head.left() - 6);
        else
            EXPECT_DOUBLE_EQ(cell->bubbleContainerView()->frame().left(), 56);
        // The next case places its row at the same spot, so this one has to leave the window
        // first.
        delete cell;
    }
}

TEST_F(ChatRows, OwnRowsShowTheirSendStateAndTheResendButtonRaisesItsEvent)
{
    const IMMessagePtr m = voice(3, QStringLiteral("https://files.test/b.mp3"), true);
    m->status = 1;
    auto *cell = show<ZQAudioChatCell>(m);
    EXPECT_FALSE(cell->activityView()->isHidden());
    EXPECT_TRUE(cell->activtiy()->isAnimating());
    EXPECT_TRUE(cell->retryButton()->isHidden());

    m->status = 3;
    cell->setCellInfo(m, {0, 0});
    EXPECT_FALSE(cell->activityView()->isHidden());
    EXPECT_FALSE(cell->activtiy()->isAnimating());
    // For a failed message the box stays visible, but the resend button takes over from the
    // spinner.
    EXPECT_TRUE(cell->activtiy()->isHidden());
    EXPECT_FALSE(cell->retryButton()->isHidden());
    // The box sits left of the duration label, level with the bubble's centre.
    EXPECT_DOUBLE_EQ(cell->activityView()->frame().right(), cell->timeLabel()->frame().left());
    EXPECT_DOUBLE_EQ(cell->activityView()->frame().center().y(),
        cell->bubbleContainerView()->frame().center().y());
    ASSERT_TRUE(ui::test::tap(cell->retryButton()));
    ASSERT_EQ(sink->names, QStringList{kZQResendButtonTapEventName});
    // Shared pointers compare by address, so the event must carry the very message of the row and
    // not a copy of it.
    EXPECT_EQ(sink->objects.first().value<IMMessagePtr>(), m);

    // A state none of sending, sent and failed shows nothing left over from the last one.
    m->status = 9;
    cell->setCellInfo(m, {0, 0});
    EXPECT_TRUE(cell->activityView()->isHidden());
    EXPECT_TRUE(cell->retryButton()->isHidden());

    // Received rows never show a status, whatever theirs is.
    const IMMessagePtr received = voice(3, QStringLiteral("https://files.test/b.mp3"), false);
    received->status = 3;
    // The same row is filled again after showing an own message, so this also checks that nothing
    // of the earlier state stays.
    cell->setCellInfo(received, {0, 0});
    EXPECT_TRUE(cell->activityView()->isHidden());
    EXPECT_FALSE(cell->activtiy()->isAnimating());
}

TEST_F(ChatRows, AvatarAndBubbleTapsRaiseEventsAndABaseLongPressDoesNothing)
{
    const IMMessagePtr m = voice(3, QStringLiteral("https://files.test/c.mp3"));
    auto *cell = show<ZQAudioChatCell>(m);
    ASSERT_TRUE(ui::test::tap(cell->headImageView()));
    ASSERT_TRUE(ui::test::tap(cell->bubbleContainerView()));
    EXPECT_EQ(sink->names,
        QStringList(
            {kZQRouterEventChatCellHeadTapEventName, kZQRouterEventAudioBubbleTapEventName}));
    sink->names.clear();
    // A voice row adds no long-press action of its own, so neither a menu nor an event may follow.
    ASSERT_TRUE(ui::test::longPress(cell->bubbleContainerView()));
    EXPECT_EQ(ui::EditMenu::visible(), nullptr);
    EXPECT_TRUE(sink->names.isEmpty());

    // The other bubbles raise their own events.
    auto *picture = show<ZQImageChatCell>(image(800, 600), 100);
    auto *cardRow
        = show<ZQCardChatCell>(card(QStringLiteral("满100减20"), QString(), QString()), 200);
    auto *face = show<ZQEmojiChatCell>(emoji(QStringLiteral("nothing-here")), 400);
    ASSERT_TRUE(ui::test::tap(picture->bubbleContainerView()));
    ASSERT_TRUE(ui::test::tap(cardRow->bubbleContainerView()));
    ASSERT_TRUE(ui::test::tap(face->bubbleContainerView()));
    EXPECT_EQ(sink->names,
        QStringList({kZQRouterEventImageBubbleTapEventName, kRouterEventChatCellBubbleCardEventName,
            kZQRouterEventChatCellBubbleTapEventName}));
}

TEST_F(ChatRows, AnEventWithoutAHandlerIsDropped)
{
    // There is no sink above this row, so the event finds no taker on its way up. The tap itself
    // still succeeds, and the fixture's sink, which is in another window, hears nothing.
    ui::Window lone;
    lone.makeKeyAndVisible();
    auto *cell = new ZQAudioChatCell;
    cell->setFrame(ui::Rect(0, 0, 375, 61));
    lone.addSubview(cell);
    cell->setCellInfo(voice(2, QStringLiteral("https://files.test/d.mp3")), {0, 0});
    ui::test::layoutAll();
    EXPECT_TRUE(ui::test::tap(cell->bubbleContainerView()));
    EXPECT_TRUE(sink->names.isEmpty());
}

TEST_F(ChatRows, TextBubblesFitOneLineAndWrapLongTextsAtTheScreenWidthLess135)
{
    const ui::Size one = ZQTextChatCell::bubbleSizeWithMessage(text(QStringLiteral("你好")));
    const ui::Size singleLine = ui::singleLineSize(QStringLiteral("你好"), ui::Font::system(16));
    // The bubble adds 31 points to the width of its text and 24 to the height; staying below 24
    // plus two line heights shows that the text took one line.
    EXPECT_NEAR(one.width(), singleLine.width() + 31, 1);
    EXPECT_LT(one.height(), 24 + 2 * singleLine.height());
    // Sixty full-width characters at 16 points need about 960 points, which is four lines of 375 -
    // 135 = 240. The bubble is therefore 240 + 31 = 271 wide and higher than three lines.
    const IMMessagePtr longText = text(QString(60, QChar(0x8bfe)));
    const ui::Size wrapped = ZQTextChatCell::bubbleSizeWithMessage(longText);
    EXPECT_DOUBLE_EQ(wrapped.width(), 375 - 135 + 31);
    EXPECT_GT(wrapped.height(), 24 + 3 * singleLine.height());
    // The row matches its laid-out bubble.
    auto *cell = show<ZQTextChatCell>(longText);
    EXPECT_EQ(cell->bubbleContainerView()->frame().size(), wrapped);
    // The static height is worked out without a row, so it must agree with the real layout;
    // otherwise a table would cut the bubble off or leave a gap.
    EXPECT_DOUBLE_EQ(ZQTextChatCell::cellHeightWithInfo(longText, {}),
        ZQChatBaseCell::heightForBubbleBottom(
            cell->bubbleContainerView()->frame().bottom(), false));
    // The text sits 19 points in from the received bubble's tail side, 12 from the top.
    EXPECT_EQ(cell->displayTextView()->frame().topLeft(), ui::Point(19, 12));
    // A reused row fits its new text, not the one it measured before.
    cell->setCellInfo(text(QStringLiteral("你好")), {});
    cell->layoutIfNeeded();
    EXPECT_EQ(cell->bubbleContainerView()->frame().size(), one);
    // Other types show the upgrade note.
    EXPECT_EQ(ZQTextChatCell::displayTextWithMessage(location()),
        QStringLiteral("当前版本暂不支持查看此消息,请升级新版本"));
    // The upgrade note depends on the type; a text message without a body gives an empty string
    // instead.
    EXPECT_EQ(ZQTextChatCell::displayTextWithMessage(message(0, false, nullptr)), QString(""));
}

TEST_F(ChatRows, LinksAndWholeNumbersRaiseEventsOtherDetectedTextsDoNot)
{
    struct Case {
        QString text;
        QString link;  // the detected text tapped
        QString event;  // none when empty
    };
    // The last two cases are an address without a scheme and a number with a dash. Neither may
    // raise an event, so their event stays empty.
    const Case cases[] = {
        {"https://m.orbilo.test/course/12", "https://m.orbilo.test/course/12",
            kZQRouterEventLinkName},
        {"请拨打13800138000咨询", "13800138000", kZQRouterEventPhoneCall},
        {"官网 www.x.com 见", "www.x.com", QString()},
        {"电话 010-1234567 找我", "010-1234567", QString()},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        sink->names.clear();
        sink->objects.clear();
        auto *cell = show<ZQTextChatCell>(text(c.text));
        ZQChatDisplayTextView *view = cell->displayTextView();
        const auto links = view->links();
        // This is the position in the whole text, for example 3 for the number after "请拨打". A
        // detected link counts only if both its place and its value match.
        const int at = int(c.text.indexOf(c.link));
        ASSERT_GE(at, 0);
        const bool tappable = std::any_of(links.begin(), links.end(),
            [&](const auto &l) { return l.range.location == at && l.value == c.link; });
        // Links and numbers are tappable; what else the detector finds stays plain to taps.
        if (!c.event.isEmpty()) {
            ASSERT_TRUE(tappable);
            // Detected texts are blue.
            EXPECT_EQ(view->attributedText()->attributesAt(at).color,
                ui::Color::rgba(0.185, 0.383, 1.0, 1));
        }
        // Tap the middle of the link's first character.
        const auto lines = view->visibleLines();
        ASSERT_FALSE(lines.empty());
        // The tap point is the width of the text before the link plus 2 points, so x is 2 for a
        // link at the start. The first line is used, so the link has to begin on it.
        const double x = ui::lineWidth(c.text.left(at), view->font()) + 2;
        ASSERT_TRUE(ui::test::tap(view, ui::Point(x, lines.front().rect.center().y())));
        if (c.event.isEmpty()) {
            EXPECT_TRUE(sink->names.isEmpty());
        } else {
            EXPECT_EQ(sink->names, QStringList{c.event});
            EXPECT_EQ(sink->objects.value(0).toString(), c.link);
        }
        delete cell;
    }
    // On the own, blue bubble a link is white and underlined, the rest of the text white.
    const QString own = QStringLiteral("看 https://m.orbilo.test/c/3 吧");
    auto *mine = show<ZQTextChatCell>(text(own, true));
    const ui::TextAttributes link
        = mine->displayTextView()->attributedText()->attributesAt(int(own.indexOf("https")));
    EXPECT_EQ(link.color, ui::Color::whiteColor());
    EXPECT_EQ(link.underline, std::optional<bool>(true));
    EXPECT_FALSE(
        mine->displayTextView()->attributedText()->attributesAt(0).underline.value_or(false));
    delete mine;

    // Leading spaces, a minus sign and a value beyond 32 bits are accepted; a trailing space or an
    // empty text makes it no whole number.
    EXPECT_TRUE(ZQTextChatCell::isPureInt(QStringLiteral("  -98765432109")));
    EXPECT_FALSE(ZQTextChatCell::isPureInt(QStringLiteral("123 ")));
    EXPECT_FALSE(ZQTextChatCell::isPureInt(QStringLiteral("")));
}

TEST_F(ChatRows, TheCopyMenuShowsOnceAndCopiesTheText)
{
    auto *cell = show<ZQTextChatCell>(text(QStringLiteral("周六上午十点上课")));
    // A known value goes on the pasteboard first, so that the comparison after the tap shows that
    // the copy really happened.
    sys::Pasteboard::setString(QStringLiteral("before"));
    ASSERT_TRUE(ui::test::longPress(cell->bubbleContainerView()));
    ui::EditMenu *menu = ui::EditMenu::visible();
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(menu->items(), QStringList{QStringLiteral("复制")});
    // A second long press while the menu shows changes nothing.
    cell->bubbleViewLongPressed();
    EXPECT_EQ(ui::EditMenu::visible(), menu);
    ASSERT_TRUE(ui::test::tap(menu->buttonForItem(QStringLiteral("复制"))));
    EXPECT_EQ(sys::Pasteboard::string(), QStringLiteral("周六上午十点上课"));

    // A message whose content is nil (not a text body) leaves the pasteboard as it was.
    sys::Pasteboard::setString(QStringLiteral("kept"));
    cell->setCellInfo(image(10, 10), {0, 0});
    cell->scopy();
    EXPECT_EQ(sys::Pasteboard::string(), QStringLiteral("kept"));

    // The emoticon row copies the code form.
    auto *face = show<ZQEmojiChatCell>(emoji(QStringLiteral("大笑")), 200);
    // The code form puts the name between "(*" and "*)", so an emoticon can be told from plain
    // text with the same word.
    face->scopy();
    EXPECT_EQ(sys::Pasteboard::string(), QStringLiteral("(*大笑*)"));
}

TEST(ChatImageSizes, ShownAndRequestedSizesFollowTheImagesShape)
{
    struct Case {
        ui::Size image, shown, requested;
    };
    // A side of 0 gives the 74-point square. 800x600 scales by 0.15 to 120x90. 100x1000 is shown
    // as 100x240 but requested as 37x370, a scale of 0.37. In these cases the shown size stays
    // within 37 to 120 across and 37 to 240 down and may give up the image's proportions, while
    // the requested size keeps them, even at 7400 points.
    const Case cases[] = {
        {{0, 0}, {74, 74}, {74, 74}},
        {{800, 0}, {74, 74}, {74, 74}},
        {{800, 600}, {120, 90}, {120, 90}},
        {{100, 1000}, {100, 240}, {37, 370}},
        {{10, 2000}, {37, 240}, {37, 7400}},
        {{2000, 10}, {120, 37}, {7400, 37}},
        {{30, 30}, {37, 37}, {120, 120}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << c.image.width() << "x" << c.image.height());
        EXPECT_EQ(ZQImageChatCell::calculateCellHeight(c.image), c.shown);
        const ui::Size r = ZQImageChatCell::calculateImageContentHeight(c.image);
        EXPECT_NEAR(r.width(), c.requested.width(), 1e-9);
        EXPECT_NEAR(r.height(), c.requested.height(), 1e-9);
    }
    // Without a size the emoticon takes the full 60-point square; 120x60 is halved to 60x30 and
    // keeps its proportions.
    EXPECT_EQ(ZQEmojiChatCell::displaySize({0, 0}), ui::Size(60, 60));
    EXPECT_EQ(ZQEmojiChatCell::displaySize({120, 60}), ui::Size(60, 30));
}

TEST_F(ChatRows, ImageEmoticonAndCardBubblesTakeTheirSizes)
{
    auto *picture = show<ZQImageChatCell>(image(100, 1000, QString(), true));
    EXPECT_EQ(picture->bubbleContainerView()->frame().size(), ui::Size(100, 240));
    ASSERT_NE(picture->chatImageView()->maskView(), nullptr);
    // The mask is 2 points in on every side: 100 - 4 = 96 and 240 - 4 = 236.
    EXPECT_EQ(picture->chatImageView()->maskView()->frame(), ui::Rect(2, 2, 96, 236));
    // The 21 points are the 10.5 above the bubble and as much again below it.
    EXPECT_DOUBLE_EQ(ZQImageChatCell::cellHeightWithInfo(image(100, 1000), {}), 240 + 21);

    auto *face = show<ZQEmojiChatCell>(emoji(QStringLiteral("x")), 300);
    // The 60-point emoticon starts 5 points in, which makes the bubble 65 wide; the row is 60 + 21
    // = 81 high.
    EXPECT_EQ(face->bubbleContainerView()->frame().size(), ui::Size(65, 60));
    EXPECT_EQ(face->emojiImageView()->frame(), ui::Rect(5, 0, 60, 60));
    EXPECT_FALSE(face->emojiImageView()->animatesWhileTracking());
    EXPECT_DOUBLE_EQ(
        ZQChatCellFactory::sharedInstance()->cellHeightWithMessage(emoji(QStringLiteral("x")), {}),
        81);

    // A card without a thumbnail puts its text under the title; with one, 67 points right.
    auto *plain = show<ZQCardChatCell>(
        card(QStringLiteral("暑期班优惠券"), QStringLiteral("满500减100"), QString()), 400);
    // Cards use the same 240 points that cap the text lines, but without the 31 points of padding
    // added.
    const double w = 375 - 135;
    EXPECT_DOUBLE_EQ(plain->bubbleContainerView()->width(), w);
    EXPECT_DOUBLE_EQ(plain->contentLabel()->frame().left(), 17);
    EXPECT_TRUE(plain->cardImageView()->isHidden());
    auto *thumb
        = show<ZQCardChatCell>(card(QStringLiteral("暑期班优惠券"), QStringLiteral("满500减100"),
                                   QStringLiteral("https://img.test/t.png"), true),
            500);
    EXPECT_DOUBLE_EQ(thumb->contentLabel()->frame().left(), 10 + 67);
    EXPECT_FALSE(thumb->cardImageView()->isHidden());
    const double title = thumb->titleLabel()->frame().height();
    EXPECT_GE(thumb->bubbleContainerView()->height(), title + 97 + 2);
    // Both cards have the same title and text, so the extra height comes from the thumbnail
    // address alone. No row is made and no picture has to be loaded for it.
    EXPECT_GT(
        ZQChatCellFactory::sharedInstance()->cellHeightWithMessage(
            card(QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("https://i/t")), {}),
        ZQChatCellFactory::sharedInstance()->cellHeightWithMessage(
            card(QStringLiteral("a"), QStringLiteral("b"), QString()), {}));

    auto *unsupported = show<ZQChatUnSupportCell>(location(), 600);
    EXPECT_EQ(unsupported->textLabel()->text(), QStringLiteral("当前版本暂不支持查看此消息"));
    // The row keeps the message it was given, so the type is still 3 even though the fallback row
    // draws it.
    EXPECT_EQ(unsupported->getCellInfo()->msg_t, 3);
}

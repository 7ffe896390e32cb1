// Every bubble row kind drawn offscreen at @2x: own and received, single and group chats with
// each role tag, sending and failed, both example images, cards, notices and voice.
#include "chat/LocalImageCache.h"
#include "chat/ZQCardChatCell.h"
#include "chat/ZQChatAudioPlayerHelper.h"
#include "chat/ZQChatCellFactory.h"
#include "chat/ZQEmojiChatCell.h"
#include "chat/ZQImageChatCell.h"
#include "chat/core/ZQChatFileCacheManager.h"
#include "sys/OperationQueue.h"
#include "sys/Singleton.h"
#include "ui/Image.h"
#include "ui/ImageView.h"
#include "ui/Window.h"
#include "ui/testing/Driver.h"

#include "chat/ChatRowsTestSupport.h"
#include "support/HttpTestServer.h"
#include "support/TestSupport.h"

#include <QBuffer>
#include <QFile>
#include <QPainter>

#include <gtest/gtest.h>

using namespace chatrows;

namespace {

// Draws lists of chat messages with the cells the factory supplies and saves each list as one tall
// picture. Test pictures are painted here in two colours and reach the rows either as files in the
// chat image cache or as replies of a local HTTP server. The fixture's shoot() measures, places
// and fills one cell per message, then waits for the pictures to load before it takes the
// snapshot. Messages must therefore be complete, with senders' names registered, before they are
// handed to it.
QByteArray chatRowsShotPng(const QColor &a, const QColor &b, const QSize &size)
{
    QImage img(size, QImage::Format_RGB32);
    QPainter p(&img);
    p.fillRect(img.rect(), a);
    p.fillRect(QRect(0, size.height() / 2, size.width(), size.height() / 2), b);
    p.setPen(Qt::white);
    // Both radii come from the width, so the mark is a circle whatever the shape: at 100 by 1000
    // it has radius 25 around (50, 500). A stretched picture shows it as an oval.
    p.drawEllipse(QPoint(size.width() / 2, size.height() / 2), size.width() / 4, size.width() / 4);
    // Painting has to end before the image is saved below.
    p.end();
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    img.save(&buffer, "PNG");
    return bytes;
}

// A sent picture kept in the chat image cache.
IMMessagePtr chatRowsShotImage(const QString &name, const QSize &size, bool own)
{
    // The file is written under the full cache path, while the message gets the relative one. The
    // message's address stays null, so the picture can come from the cache file alone.
    QFile file(ZQChatFileCacheManager::imageCachePathWithName(name));
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(chatRowsShotPng(QColor("#5aa469"), QColor("#f4a259"), size));
    file.close();
    IMMessagePtr m = image(size.width(), size.height(), QString(), own);
    // The cast holds because image() builds its body as an IMImgMessageBody.
    std::static_pointer_cast<IMImgMessageBody>(m->messageBody)->file
        = ZQChatFileCacheManager::imageCacheRelativePathWithName(name);
    return m;
}

class ChatRowsShots : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The rows tell own messages from received ones by the signed-in user, so the login comes
        // before a row is made.
        loginOwner();
        names = std::make_shared<NamesService>();
        names->add(500123, 2, QStringLiteral("陈小雨"));
        ASSERT_TRUE(server.start());
        // The tall picture has a route of its own; paths without a route fall through to the 120
        // by 120 picture below.
        server.routePrefix("GET", "/tall.png", [](const testsupport::RecordedRequest &) {
            return testsupport::Reply::text(
                chatRowsShotPng(QColor("#8ec5fc"), QColor("#5aa469"), {100, 1000}), 200,
                "image/png");
        });
        server.setFallback([](const testsupport::RecordedRequest &) {
            return testsupport::Reply::text(
                chatRowsShotPng(QColor("#3fa5f2"), QColor("#ffd166"), {120, 120}), 200,
                "image/png");
        });
    }
    // The audio helper is shared by the whole process, so dropping it keeps one test's player
    // state from the next.
    void TearDown() override { sys::Singleton<ZQChatAudioPlayerHelper>::reset(); }

    // Changes the message passed in and returns the same object. The sender's id follows from the
    // role, so role 6 becomes 600016 and role -1 becomes 600009, and the name is stored under
    // exactly that id and role.
    IMMessagePtr named(IMMessagePtr m, qint64 role, const QString &name)
    {
        m->senderRole = role;
        m->sender = 600000 + role + 10;
        names->add(m->sender, role, name);
        return m;
    }

    // Stacks the rows in a phone-sized view and writes it at @2x (or the scale given: the
    // desktop window draws at 1x, where stretched bubbles once showed seams).
    void shoot(const QList<IMMessagePtr> &rows, const QString &file, double scale = 2)
    {
        ui::Window window;
        window.makeKeyAndVisible();
        auto *page = new ui::View(ui::Rect(0, 0, 375, 667));
        page->setBackgroundColor(ui::Color::hex(QStringLiteral("#f2f3f4")));
        window.addSubview(page);
        double y = 0;
        QList<ui::ImageView *> loading;
        for (const IMMessagePtr &m : rows) {
            // Set before measuring and filling, so that both steps can look up the sender's name.
            m->setImService(names);
            auto *factory = ZQChatCellFactory::sharedInstance();
            const double h = factory->cellHeightWithMessage(m, {0, 0});
            ui::TableViewCell *cell = factory->cellWithMessageType(m->msg_t);
            ASSERT_NE(cell, nullptr);
            cell->setFrame(ui::Rect(0, y, 375, h));
            page->addSubview(cell);
            // Finds the index by comparing pointers, so a list must not hold the same message
            // object twice: the second row would get the index of the first.
            dynamic_cast<ZQChatViewCellProtocol *>(cell)->setCellInfo(m, {0, int(rows.indexOf(m))});
            y += h;
            // Collects the views whose pictures arrive later, for the wait below.
            if (auto *c = dynamic_cast<ZQImageChatCell *>(cell))
                loading << c->chatImageView();
            if (auto *c = dynamic_cast<ZQEmojiChatCell *>(cell))
                loading << c->emojiImageView();
            // A card without a thumbnail hides its picture. Waiting for a hidden one would hold
            // the test until the wait timed out.
            if (auto *c = dynamic_cast<ZQCardChatCell *>(cell);
                c && !c->cardImageView()->isHidden())
                loading << c->cardImageView();
        }
        // The page grows to hold all rows but never shrinks below one screen: rows of 900 points
        // give 900, rows of 300 give 667.
        page->setFrame(ui::Rect(0, 0, 375, std::max(667.0, y)));
        // Pictures read from disk go through this queue. Once it is drained, the wait below lets
        // the results and the server's replies reach the views; with nothing collected it succeeds
        // at once.
        LocalImageCache::sharedInstance()->operationQ()->waitUntilAllOperationsAreFinished();
        EXPECT_TRUE(testsupport::waitUntil([&] {
            return std::all_of(loading.begin(), loading.end(),
                [](ui::ImageView *v) { return !v->image().isNull(); });
        }));
        ui::test::layoutAll();
        const ui::Image shot = page->snapshot(scale);
        // A scale of 2 gives 750 pixels across, a scale of 1 gives 375.
        EXPECT_EQ(shot.pixels().width(), int(375 * scale));
        ASSERT_TRUE(shot.savePng(testsupport::screenshotPath(file)));
    }

    std::shared_ptr<NamesService> names;
    testsupport::HttpTestServer server;
};

}  // namespace

TEST_F(ChatRowsShots, TextRowsWithNamesTagsAndSendStates)
{
    // Own messages start with status 2, so the two special states are set by hand: 1 for one still
    // sending, 3 for one that failed.
    IMMessagePtr sending = text(QStringLiteral("好的，周六上午十点见"), true);
    sending->status = 1;
    IMMessagePtr failed = text(QStringLiteral("发送失败的消息会出现重发按钮"), true);
    failed->status = 3;
    shoot({text(QStringLiteral(
               "课程表见 https://m.orbilo.test/course/12 ，报名电话13800138000，12月20日开课")),
              sending, failed,
              named(text(QStringLiteral("我是王老师"), false, 1), 0, QStringLiteral("王老师")),
              named(text(QStringLiteral("老师好！"), false, 1), 2, QStringLiteral("陈小雨")),
              named(text(QStringLiteral("机构客服为您服务"), false, 1), 6,
                  QStringLiteral("橙子培训")),
              named(text(QStringLiteral("平台客服在线"), false, 1), 7, QStringLiteral("小橙")),
              named(text(QStringLiteral("我想了解一下课程"), false, 1), -1, QStringLiteral("访客")),
              text(QStringLiteral("自己在群里发的消息不显示名字"), true, 1)},
        QStringLiteral("chat_rows_texts.png"));
    // Links on the own, blue bubble; the rows at the desktop's 1x.
    const QList<IMMessagePtr> own
        = {text(QStringLiteral("课程介绍 https://m.orbilo.test/course/12 请查看"), true),
            text(QStringLiteral("好的"), true), text(QStringLiteral("收到，谢谢老师")),
            voice(7, server.url(QStringLiteral("/v.mp3")).toString(), true)};
    // The same message objects are drawn twice, in new cells each time, so the two pictures differ
    // in scale and not in content.
    shoot(own, QStringLiteral("chat_rows_own_links.png"));
    shoot(own, QStringLiteral("chat_rows_own_links@1x.png"), 1);
}

TEST_F(ChatRowsShots, PicturesEmoticonsAndVoiceRows)
{
    IMMessagePtr unplayed = voice(7, server.url(QStringLiteral("/v.mp3")).toString());
    IMMessagePtr ownVoice = voice(23, server.url(QStringLiteral("/w.mp3")).toString(), true);
    // The first picture comes from the cache file and the next from the tall route. Both emoticons
    // share one address, so the received and own rows can be compared with the same image.
    shoot(
        {chatRowsShotImage(QStringLiteral("image_800.png"), {800, 600}, true),
            image(100, 1000, server.url(QStringLiteral("/tall.png")).toString()),
            emoji(QStringLiteral("remote"), server.url(QStringLiteral("/e.png")).toString()),
            emoji(QStringLiteral("remote"), server.url(QStringLiteral("/e.png")).toString(), true),
            unplayed, ownVoice},
        QStringLiteral("chat_rows_media.png"));
}

TEST_F(ChatRowsShots, CardsNoticesAndTheUnsupportedRow)
{
    // The cards cover a row with a thumbnail and one without. The first notice is plain text of
    // type 0, the second is markup of type 1 with a link and enough text to wrap.
    shoot({card(QStringLiteral("暑期钢琴班报名优惠券"),
               QStringLiteral("满500减100，限钢琴、声乐课程使用，有效期至8月31日"),
               server.url(QStringLiteral("/thumb.png")).toString(), true),
              card(QStringLiteral("橙子培训机构主页"), QStringLiteral("专注少儿艺术教育十年"),
                  QString()),
              notice(QStringLiteral("你已添加了王老师，现在可以开始聊天了")),
              notice(
                  QStringLiteral(
                      "<n>"
                      "陈小雨的家长已报名《少儿钢琴启蒙》周六班，订单已生成，请在24小时内确认并安排"
                      "首节课的时间，"
                      "<a "
                      "href=\"tessel://o.c?a=order\">查看订单详情</a>，如需调整请联系平台客服</n>"),
                  1),
              command(QStringLiteral("对方已撤回一条消息")), location()},
        QStringLiteral("chat_rows_cards_notices.png"));
}

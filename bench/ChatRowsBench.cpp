// Row heights of a chat of 1,000 mixed messages through the chat's row registry (texts with
// links and emoticon codes, emoticons, images, voice, a few cards and notices), against
// measuring the same texts with the bare font at the text width. Nothing caches heights, so
// every pass is a first sizing.
#include "chat/ZQChatCellFactory.h"
#include "im/core/IMEnvironment.h"
#include "im/core/IMMessage.h"
#include "im/core/IMMessageBody.h"
#include "im/core/User.h"
#include "ui/Font.h"
#include "ui/Screen.h"
#include "ui/Text.h"

#include <QApplication>

#include <benchmark/benchmark.h>

namespace {

// The message mix repeats every 20 indexes, so 1,000 gives 50 full rounds: 500 texts, 150
// emoticons, 150 images, 100 voice messages, 50 cards and 50 notices. A count that is not a
// multiple of 20 would shift these shares.
constexpr int kChatRowsBenchCount = 1000;

// The message depends on i alone, so repeated runs size the same rows. Parity picks the sender: 18
// is even and gives an own card, 19 is odd and gives a notice from sender 8004. As the cycle of 20
// is even, cards are always own and notices never are.
IMMessagePtr chatRowsBenchMessage(int i)
{
    auto m = std::make_shared<IMMessage>();
    m->rowid = i + 1;
    m->chat_t = i % 3 == 0 ? 1 : 0;
    const bool own = i % 2 == 0;
    m->sender = own ? 7001 : 8000 + i % 5;
    m->senderRole = own ? 6 : 2;
    m->status = own ? 2 : 0;
    const int kind = i % 20;
    if (kind < 10) {
        auto body = std::make_shared<IMTxtMessageBody>();
        static const QStringList texts = {
            QStringLiteral("老师您好，孩子周六上午的钢琴课可以调到下午三点吗？"),
            QStringLiteral("课程详情见 https://m.orbilo.test/course/%1 ，有问题随时联系"),
            QStringLiteral("好的[微笑]，我们的电话是13800138000，周一到周五都在"),
            QStringLiteral("收到"),
            QStringLiteral(
                "本周的作业请在12月20日前提交，记得带上练习册和上次的测验卷，谢谢配合！"),
        };
        const QString text = texts[i % texts.size()];
        // Qt logs a warning when arg() finds no placeholder, so only the link text, which has %1,
        // goes through it.
        body->content = text.contains(QLatin1String("%1")) ? text.arg(i) : text;
        m->msg_t = 0;
        m->messageBody = body;
    } else if (kind < 13) {
        auto body = std::make_shared<IMEmojiMessageBody>();
        body->name = QStringLiteral("大笑");
        m->msg_t = 6;
        m->messageBody = body;
    } else if (kind < 16) {
        auto body = std::make_shared<IMImgMessageBody>();
        // Widths stay within 200 to 1099 and heights within 150 to 1349. For i = 33, 1221 % 900 =
        // 321 gives width 521, and 1749 % 1200 = 549 gives height 699.
        body->width = 200 + (i * 37) % 900;
        body->height = 150 + (i * 53) % 1200;
        m->msg_t = 1;
        m->messageBody = body;
    } else if (kind < 18) {
        auto body = std::make_shared<IMAudioMessageBody>();
        body->length = 1 + i % 59;
        m->msg_t = 2;
        m->messageBody = body;
    } else if (kind == 18) {
        auto body = std::make_shared<IMCardMessageBody>();
        body->title = QStringLiteral("暑期班报名优惠券");
        body->content = QStringLiteral("满500减100，限钢琴、声乐课程使用");
        // Cards fall on i % 40 of 18 or 38, so every second one has a picture: 18 has it, 38 does
        // not.
        body->thumb = i % 40 == 18 ? QStringLiteral("https://img.orbilo.test/c.png") : QString();
        m->msg_t = 5;
        m->messageBody = body;
    } else {
        auto body = std::make_shared<IMNotificationMessageBody>();
        body->type = i % 40 == 19 ? 1 : 0;
        body->content = body->type == 1
            ? QStringLiteral("<n>你有一笔新订单，<a href=\"tessel://o.c?a=order\">查看详情</a></n>")
            : QStringLiteral("你已添加了王老师，现在可以开始聊天了");
        m->msg_t = 4;
        m->messageBody = body;
    }
    return m;
}

struct ChatRowsBenchData {
    QList<IMMessagePtr> messages;
    QStringList texts;
    ChatRowsBenchData()
    {
        auto owner = std::make_shared<User>();
        owner->userId = 7001;
        owner->userRole = 6;
        // The id and role must equal the ones even messages carry, 7001 and 6, or no row would
        // belong to the logged-in user.
        IMEnvironment::shareInstance()->loginWithOauthToken(QStringLiteral("bench"), owner);
        for (int i = 0; i < kChatRowsBenchCount; ++i) {
            messages << chatRowsBenchMessage(i);
            // Only bodies that cast to one of these two types feed the yardstick. A notice goes in
            // with its markup, measured as plain characters.
            if (auto *t = dynamic_cast<IMTxtMessageBody *>(messages.last()->messageBody.get()))
                texts << t->content;
            else if (auto *n
                = dynamic_cast<IMNotificationMessageBody *>(messages.last()->messageBody.get()))
                texts << n->content;
        }
    }
};

ChatRowsBenchData &chatRowsBenchData()
{
    // Built on the first call, which comes after main has created the QApplication and before a
    // timed loop starts. It is never deleted, so no destructor runs after the application object
    // is gone.
    static ChatRowsBenchData *data = new ChatRowsBenchData;
    return *data;
}

void BM_ChatRowHeightsThroughTheRegistry(benchmark::State &state)
{
    const auto &data = chatRowsBenchData();
    auto *factory = ZQChatCellFactory::sharedInstance();
    double total = 0;
    for (auto _ : state) {
        for (int i = 0; i < data.messages.size(); ++i)
            total += factory->cellHeightWithMessage(data.messages[i], ui::IndexPath{0, i});
        // Without a visible use of the sum the compiler could drop work whose result is not read.
        benchmark::DoNotOptimize(total);
    }
    state.counters["rows"] = double(data.messages.size());
}
BENCHMARK(BM_ChatRowHeightsThroughTheRegistry)->Unit(benchmark::kMillisecond);

void BM_SameTextsWithTheBareFont(benchmark::State &state)
{
    const auto &data = chatRowsBenchData();
    const ui::Font font = ui::Font::system(16);
    // On a 375-wide screen this would leave 240 for the text. The unlimited height passed below
    // lets long texts wrap fully.
    const double width = ui::Screen::size().width() - 135;
    double total = 0;
    for (auto _ : state) {
        for (const QString &text : data.texts)
            total += ui::boundingSize(text, font, ui::Size(width, ui::kGreatestFinite)).height();
        benchmark::DoNotOptimize(total);
    }
    state.counters["texts"] = double(data.texts.size());
}
BENCHMARK(BM_SameTextsWithTheBareFont)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char **argv)
{
    // The platform plugin is chosen in the QApplication constructor, so this has to be set first.
    // Offscreen needs no display.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

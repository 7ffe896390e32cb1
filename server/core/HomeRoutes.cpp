// The home tab's calls: the banners of ad position 124 (a JSON text inside the envelope, as the
// platform sends it) with their pictures, the home page's share texts, the recent-visitor
// summary, the figures (the seed's with the one-to-one charges paid since) with the platform's
// broadcasts, the count of new reviews after a mark,
// and the platform-change notice's points with its QR picture.
#include "server/core/Commands.h"
#include "server/core/FacePayRoutes.h"
#include "server/core/PayPassword.h"
#include "server/core/PlatformServer.h"
#include "server/core/PublicPages.h"
#include "sys/Json.h"

#include <QDateTime>
#include <QImage>
#include <QPainter>
#include <QRegularExpression>

#include <qrencode.h>

#include <memory>

namespace platformserver {

namespace {

constexpr qint64 kHomeBannerPosition = 124;
constexpr qint64 kHomePageShareType = 6;
constexpr int kBannerPictureMaxSide = 4096;
constexpr int kNoticeQRPixels = 240;
const QString kHomeBannerKind = QStringLiteral("home_banners");
const QString kHomeBroadcastKind = QStringLiteral("home_broadcasts");
const QString kHomeFiguresKind = QStringLiteral("home_figures");
const QString kHomeNoticeKind = QStringLiteral("home_notice_items");
const QString kReviewKind = QStringLiteral("comments");
// What the notice's QR code opens.
const QString kLumenTrialUrl = QStringLiteral("https://lumen.orbilo.test/trial");

// The records of a kind the signed-in institution is shown (banners, broadcasts, notice
// points), in order; the seed gives them to the demo institution.
std::vector<sys::DictionaryPtr> homeRecords(const ApiRequest &r, const QString &kind)
{
    return r.data.recordsAfter(kind);
}

// The banner picture at the size asked for: <name>@1e_<w>w_<h>h_1c_0i_1o_90Q_<scale>x.png, our
// artwork "banner-<name>" of server/images scaled to it.
ApiReply homeBannerPicture(const ApiRequest &r)
{
    static const QRegularExpression pattern(QStringLiteral(
        "^/banner/([a-z0-9-]{1,40})@1e_(\\d{1,5})w_(\\d{1,5})h_1c_0i_1o_90Q_\\dx\\.png$"));
    const QRegularExpressionMatch match = pattern.match(r.path);
    const int width = match.hasMatch() ? match.captured(2).toInt() : 0;
    const int height = match.hasMatch() ? match.captured(3).toInt() : 0;
    const QImage picture = width <= kBannerPictureMaxSide && height <= kBannerPictureMaxSide
        ? promotionPicture(QStringLiteral("banner-") + match.captured(1), width, height)
        : QImage();
    if (picture.isNull())
        return ApiReply::error(kCodeNotFound, QStringLiteral("图片不存在"), 404);
    return ApiReply::png(picture);
}

// A real QR code of the trial page, black on white.
ApiReply homeNoticeQRPicture(const ApiRequest &)
{
    const QByteArray text = kLumenTrialUrl.toUtf8();
    const std::unique_ptr<QRcode, void (*)(QRcode *)> code(
        QRcode_encodeString(text.constData(), 0, QR_ECLEVEL_M, QR_MODE_8, 1), &QRcode_free);
    if (!code)
        return ApiReply::error(kCodeServerError, QStringLiteral("二维码生成失败"), 500);
    const int modules = code->width + 8;
    const int scale = std::max(1, kNoticeQRPixels / modules);
    QImage image(modules * scale, modules * scale, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    for (int y = 0; y < code->width; ++y) {
        for (int x = 0; x < code->width; ++x) {
            if (code->data[y * code->width + x] & 1)
                painter.fillRect((x + 4) * scale, (y + 4) * scale, scale, scale, Qt::black);
        }
    }
    painter.end();
    return ApiReply::png(image);
}

ApiReply homeBanners(const ApiRequest &r)
{
    const sys::ArrayPtr banners = sys::Array::create();
    if (r.integer("ad_pos") == kHomeBannerPosition) {
        for (const sys::DictionaryPtr &banner : homeRecords(r, kHomeBannerKind)) {
            banners->append(sys::Dictionary::create(
                {{"click", banner->value("click")}, {"material", banner->value("material")}}));
        }
    }
    // The platform sends the list as JSON text inside the envelope.
    const sys::Value result = sys::Dictionary::create(
        {{"data", sys::Dictionary::create({{QString::number(kHomeBannerPosition), banners}})}});
    return ApiReply::ok(
        sys::Dictionary::create({{"result", QString::fromUtf8(sys::Json::serialize(result))}}));
}

ApiReply homeShareInfo(const ApiRequest &r)
{
    if (r.integer("share_type") != kHomePageShareType)
        return ApiReply::error(kCodeBadRequest, QStringLiteral("不支持的分享类型"));
    const sys::DictionaryPtr profile = r.data.profile();
    const QString name = profile ? profile->value("short_name").toString("") : QString("");
    // The page is public: its link names the institution, for a student who is not signed in.
    const QString url = QStringLiteral("orbilo-base:/web/org/home?org=%1").arg(r.data.id());
    const QString pic = QStringLiteral("orbilo-base:/images/logo.png");
    const QString title = QStringLiteral("%1的机构主页").arg(name);
    const QString content
        = QStringLiteral("%1：课程、老师和学员评价都在这里，欢迎预约试听。").arg(name);
    const auto channel = [&] {
        return sys::Dictionary::create(
            {{"content", content}, {"title", title}, {"url", url}, {"pic", pic}});
    };
    return ApiReply::ok(sys::Dictionary::create({{"weixin_friend", channel()},
        {"weixin_circle", channel()}, {"qq_friend", channel()}, {"sina_weibo", channel()}}));
}

// The seeded figures of the institution; zero for an institution without any.
sys::DictionaryPtr homeFigures(const ApiRequest &r)
{
    const std::vector<sys::DictionaryPtr> figures = r.data.recordsAfter(kHomeFiguresKind);
    return figures.empty() ? sys::Dictionary::create() : figures.front();
}

// The orders paid from the start of that day on (local time).
qint64 ordersPaidSince(const ApiRequest &r, const QDate &day)
{
    return paidFacePayCharges(r.data, day.startOfDay().toMSecsSinceEpoch()).orders;
}

ApiReply homeData(Store &store, const ApiRequest &r)
{
    const sys::DictionaryPtr figures = homeFigures(r);
    // The seed's order figures stand for what the platform counted before; the one-to-one
    // charges paid here add to them as they come, yesterday's and today's and this week's (from
    // Monday).
    const QDate today = QDate::currentDate();
    const qint64 recentOrders
        = figures->value("ytNewOrder").toInt(0) + ordersPaidSince(r, today.addDays(-1));
    const qint64 weekOrders = figures->value("weekOrder").toInt(0)
        + ordersPaidSince(r, today.addDays(1 - today.dayOfWeek()));
    const sys::DictionaryPtr profile = r.data.profile();
    const sys::ArrayPtr broadcasts = sys::Array::create();
    for (const sys::DictionaryPtr &item : homeRecords(r, kHomeBroadcastKind)) {
        broadcasts->append(sys::Dictionary::create(
            {{"content", item->value("content")}, {"url", item->value("url")}}));
    }
    // A master pays with the demo password until the account sets its own; an employee has
    // none of its own.
    const bool havePwd = institutionHasPayPassword(store, r.data.id());
    return ApiReply::ok(sys::Dictionary::create({
        // Figures go out as text, as the platform sends them.
        {"tuv", QString::number(figures->value("tuv").toInt(0))},
        {"ytNewOrder", QString::number(recentOrders)},
        {"weekOrder", QString::number(weekOrders)},
        {"broadcast", broadcasts},
        {"auditStatus", profile ? profile->value("audit_status").toInt(0) : 0},
        {"havePwd", havePwd},
    }));
}

// The students who visited, as the visitor list pages them: its header counts exactly them.
ApiReply homeVisitors(const ApiRequest &r)
{
    return ApiReply::ok(sys::Dictionary::create({{"days", 7},
        {"total_number", qint64(r.data.recordsAfter(QStringLiteral("visitors")).size())}}));
}

// Reviews after the mark the app sends back (all of them without one). The mark is returned
// unchanged: only the review list, which shows the reviews, moves it on.
ApiReply homeCommentCount(const ApiRequest &r)
{
    const QString mark = r.text("pre_time").trimmed();
    qint64 count = 0;
    for (const sys::DictionaryPtr &review : r.data.recordsAfter(kReviewKind)) {
        if (mark.isEmpty() || review->value("create_time").toString("") > mark)
            ++count;
    }
    return ApiReply::ok(sys::Dictionary::create({{"count", count}, {"pre_time", mark}}));
}

ApiReply homeNoticeContent(const ApiRequest &r)
{
    const sys::ArrayPtr items = sys::Array::create();
    for (const sys::DictionaryPtr &item : homeRecords(r, kHomeNoticeKind)) {
        items->append(sys::Dictionary::create(
            {{"cotent", item->value("cotent")}, {"title", item->value("title")}}));
    }
    return ApiReply::ok(sys::Dictionary::create(
        {{"itemList", items}, {"qrcode", QStringLiteral("orbilo-base:/home/lumen-qr.png")}}));
}

}  // namespace

qint64 addReview(Store &store, const QString &name, const QString &text)
{
    if (name.trimmed().isEmpty() || text.trimmed().isEmpty())
        return 0;
    const QDateTime now = QDateTime::currentDateTime();
    const qint64 id = store.addRecord(Store::kSeedInstitution, kReviewKind,
        sys::Dictionary::create({
            {"comment_id", QString::number(now.toMSecsSinceEpoch())},
            {"info", text.trimmed()},
            // Seconds keep two reviews of one minute apart against the home screen's mark.
            {"create_time", now.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"))},
            {"fr", "1"},
            {"total_score", 5},
            {"total_score_desc", "好评"},
            {"course", ""},
            {"user",
                sys::Dictionary::create(
                    {{"avatar_url", ""}, {"display_name", name.trimmed()}, {"detail_url", ""}})},
            {"photo_list", sys::Array::create()},
            {"if_can_reply", 1},
            {"if_can_delete", 0},
            {"additional", sys::Array::create()},
        }));
    if (!id)
        return 0;
    const sys::DictionaryPtr record = store.record(Store::kSeedInstitution, kReviewKind, id);
    if (record && record->value("comment_id").toString("").isEmpty()) {
        record->set(QStringLiteral("comment_id"), QString::number(id));
        store.saveRecord(Store::kSeedInstitution, kReviewKind, id, record);
    }
    // The platform tells of it among its notices too; the notice leads to the review list.
    store.addRecord(Store::kSeedInstitution, QStringLiteral("system_messages"),
        sys::Dictionary::create({
            {"ext_type", "评论"},
            {"msg", QStringLiteral("学员%1给机构写了评价：%2").arg(name.trimmed(), text.trimmed())},
            {"ext_url", "nuvoorg://open?a=comment_list"},
            {"ext_date", now.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"))},
        }));
    // Their home screens ask for the new review count on it.
    tellMasters(
        store, R"({"type": 1, "payload": {"action": "new_comment"}})", now.toMSecsSinceEpoch());
    return id;
}

void registerHomeRoutes(PlatformServer &server)
{
    using A = PlatformServer::Access;
    using S = PlatformServer::Signing;
    Store &store = server.store();
    server.route(QStringLiteral("/service/getAdInfo.do"), A::SignedIn, &homeBanners);
    server.route(QStringLiteral("/banner/"), A::Public, &homeBannerPicture, S::None);
    server.route(QStringLiteral("/app/user/share.do"), A::SignedIn, &homeShareInfo);
    server.route(QStringLiteral("/app/index/getVisitor.do"), A::SignedIn, &homeVisitors);
    server.route(QStringLiteral("/service/getData.do"), A::SignedIn,
        [&store](ApiRequest &r) { return homeData(store, r); });
    server.route(QStringLiteral("/service/getCommentNum.do"), A::SignedIn, &homeCommentCount);
    server.route(QStringLiteral("/service/getOffLineContent.do"), A::SignedIn, &homeNoticeContent);
    server.route(QStringLiteral("/home/lumen-qr.png"), A::Public, &homeNoticeQRPicture, S::None);
    server.route(QStringLiteral("/web/org/home"), A::Page, &publicOrgHomePage, S::None);
}

}  // namespace platformserver

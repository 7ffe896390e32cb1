// What the sign-in screens ask before anyone is signed in: whether registration moved to
// another service, the countries with their calling codes, and the captcha picture of a code
// request.
#include "server/core/PlatformServer.h"

#include <QBuffer>
#include <QImage>
#include <QPainter>
#include <QRandomGenerator>

namespace platformserver {

namespace {

// Set to 1 to have the app show the notice that registration moved away.
constexpr const char *kLoginRoutesOfflineVariable = "ORBILO_REGISTRATION_OFFLINE";

// Every field is text, the calling code and index included, so loginRoutesCountryList can send
// each one as a string. The section serves twice: as the key of the group and as the row's
// "firstChar".
struct LoginRoutesCountry {
    const char *section;
    const char *name;
    const char *callCode;
    const char *index;
    const char *countryCode;
    const char *callName;
};

// Rows with the same section go out in the order they stand here. The index runs from 0 to 13
// across the whole table and is kept by hand, so a row put in the middle means renumbering those
// after it. A calling code does not identify a row: Canada and the United States both have +1.
const LoginRoutesCountry kLoginRoutesCountries[] = {
    {"A", "澳大利亚", "+61", "0", "AU", "Australia"},
    {"A", "澳门", "+853", "1", "MO", "Macau"},
    {"D", "德国", "+49", "2", "DE", "Germany"},
    {"F", "法国", "+33", "3", "FR", "France"},
    {"H", "韩国", "+82", "4", "KR", "Korea"},
    {"J", "加拿大", "+1", "5", "CA", "Canada"},
    {"M", "美国", "+1", "6", "US", "United States"},
    {"M", "马来西亚", "+60", "7", "MY", "Malaysia"},
    {"R", "日本", "+81", "8", "JP", "Japan"},
    {"T", "台湾", "+886", "9", "TW", "Taiwan"},
    {"X", "香港", "+852", "10", "HK", "Hong Kong"},
    {"X", "新加坡", "+65", "11", "SG", "Singapore"},
    {"Y", "英国", "+44", "12", "GB", "United Kingdom"},
    {"Z", "中国", "+86", "13", "CN", "China"},
};

sys::DictionaryPtr loginRoutesCountryList()
{
    sys::DictionaryPtr sections = sys::Dictionary::create();
    for (const LoginRoutesCountry &c : kLoginRoutesCountries) {
        const QString key = QString::fromUtf8(c.section);
        // The first row of a section finds no array and creates one; a later row, such as Macau
        // after Australia under "A", adds to the list already there.
        sys::ArrayPtr list = sections->value(key).array();
        if (!list) {
            list = sys::Array::create();
            sections->set(key, list);
        }
        list->append(sys::Dictionary::create({
            {"name", QString::fromUtf8(c.name)},
            {"callCode", QString::fromUtf8(c.callCode)},
            {"index", QString::fromUtf8(c.index)},
            {"countryCode", QString::fromUtf8(c.countryCode)},
            {"firstChar", key},
            {"callName", QString::fromUtf8(c.callName)},
        }));
    }
    return sections;
}

// Seven-segment digits: the server has no fonts to draw text with.
void loginRoutesDrawDigit(QPainter &painter, int digit, const QRectF &box)
{
    static const int kSegments[10] = {0x3F, 0x06, 0x5B, 0x4F, 0x66, 0x6D, 0x7D, 0x07, 0x7F, 0x6F};
    const double l = box.left(), r = box.right(), t = box.top(), b = box.bottom();
    // The middle height is where the side strokes split into an upper and a lower half and where
    // the crossbar runs.
    const double m = (t + b) / 2;
    // The order is bound to the masks above, since bit s draws lines[s]: top, upper right, lower
    // right, bottom, lower left, upper left, middle. Moving an entry changes the shape of the
    // digits.
    const QLineF lines[7] = {{l, t, r, t}, {r, t, r, m}, {r, m, r, b}, {l, b, r, b}, {l, m, l, b},
        {l, t, l, m}, {l, m, r, m}};
    for (int s = 0; s < 7; ++s) {
        if (kSegments[digit] & (1 << s))
            painter.drawLine(lines[s]);
    }
}

// The text must consist of digits only, because each character's digit value indexes the segment
// table; the captcha route passes four.
QByteArray loginRoutesCaptchaPng(const QString &text)
{
    QImage image(120, 48, QImage::Format_RGB32);
    image.fill(QColor(0xF2, 0xF4, 0xF5));
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    QRandomGenerator *random = QRandomGenerator::global();
    painter.setPen(QPen(QColor(0xDC, 0xDD, 0xDE), 1));
    // The stray lines are drawn before the digits, so the thicker, darker strokes lie over them.
    for (int i = 0; i < 6; ++i)
        painter.drawLine(
            random->bounded(120), random->bounded(48), random->bounded(120), random->bounded(48));
    painter.setPen(QPen(QColor(0x3C, 0x3D, 0x3D), 3, Qt::SolidLine, Qt::RoundCap));
    for (int i = 0; i < text.size(); ++i) {
        // Digits are 26 pixels apart with a shift of 0 to 3. The fourth starts at 92 to 95 and is
        // 14 wide, so it ends by 109 inside the 120 pixel picture; a fifth would run over the
        // edge.
        const double x = 14 + i * 26 + random->bounded(4);
        loginRoutesDrawDigit(painter, text.at(i).digitValue(), QRectF(x, 10, 14, 28));
    }
    // Painting has to be finished before the image is read for saving.
    painter.end();
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

}  // namespace

void registerLoginRoutes(PlatformServer &server)
{
    using A = PlatformServer::Access;
    server.route(QStringLiteral("/app/offLineSwitch.do"), A::Public, [](ApiRequest &) {
        // An unset variable or one that is no number reads as 0, so the flag is true for the value
        // 1 alone. It is read on each request.
        const bool offline = qEnvironmentVariableIntValue(kLoginRoutesOfflineVariable) == 1;
        return ApiReply::ok(sys::Dictionary::create({{"flag", offline}}));
    });
    server.route(QStringLiteral("/api/getGlobalMobile.do"), A::Public,
        [](ApiRequest &) { return ApiReply::ok(loginRoutesCountryList()); });
    // A plain picture fetch: the image loader signs nothing.
    // The code requests check what the device typed against the picture it was shown last.
    server.route(
        QStringLiteral("/app/captcha.do"), A::Public,
        [&server](ApiRequest &r) {
            // The upper bound is exclusive: the range is 1000 to 9999, which gives four digits and
            // no leading zero.
            const QString text = QString::number(QRandomGenerator::system()->bounded(1000, 10000));
            const QString device = r.text("uuid");
            server.codeGuard().rememberCaptcha(device, text);
            server.announceCaptcha(device, text);
            ApiReply reply;
            reply.body = loginRoutesCaptchaPng(text);
            reply.contentType = QStringLiteral("image/png");
            return reply;
        },
        PlatformServer::Signing::None);
}

}  // namespace platformserver

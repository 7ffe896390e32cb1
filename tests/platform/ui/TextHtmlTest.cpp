// Reading server HTML into display text: styles are kept, and nothing the HTML names (pictures,
// style sheets, links, scripts) is fetched, run or shown.
#include "ui/Color.h"
#include "ui/Text.h"

#include "support/HttpTestServer.h"
#include "support/TestSupport.h"

#include <QDir>
#include <QImage>
#include <QTemporaryDir>

#include <gtest/gtest.h>

// Feeds one HTML page through the converter and inspects the resulting string and its attributes.
// A local server answers and counts requests, while a real picture on disk covers the reference
// that would bypass it. Text, runs and attributes at found positions are then checked.
TEST(TextHtml, KeepsStyledTextAndLoadsNothingItNames)
{
    testsupport::HttpTestServer server;
    ASSERT_TRUE(server.start());
    server.setFallback([](const testsupport::RecordedRequest &) {
        return testsupport::Reply::text("body { color: red }");
    });
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // The file has to exist and decode, otherwise a missing picture in the result would prove
    // nothing about local loading.
    const QString picture = dir.filePath(QStringLiteral("local.png"));
    QImage image(8, 8, QImage::Format_RGB32);
    image.fill(Qt::red);
    ASSERT_TRUE(image.save(picture));

    // The multi-argument arg() substitutes in one pass, so percent signs inside a URL or path are
    // not taken as placeholders; %1 fills both style sheet references.
    const QString html = QStringLiteral(
        "<html><head><link rel=\"stylesheet\" href=\"%1\"><style>@import url(%1);</style>"
        "<script>document.write('injected')</script></head><body>"
        "<p>请<b>尽快</b>联系<img src=\"%2\">学生<img src=\"file://%3\"></p>"
        "<p><a href=\"%4\">查看规则</a><font color=\"#6D6D6E\">平台回访</font></p>"
        "</body></html>")
                             .arg(server.url(QStringLiteral("/style.css")).toString(),
                                 server.url(QStringLiteral("/remote.png")).toString(), picture,
                                 server.url(QStringLiteral("/rules")).toString());
    const ui::AttributedString text = ui::AttributedString::fromHtml(html);
    // Gives a load that was merely queued during conversion the chance to start before requests
    // are counted.
    testsupport::processEvents();

    EXPECT_EQ(text.text(), QStringLiteral("请尽快联系学生\n查看规则平台回访"));
    EXPECT_FALSE(text.text().contains(QChar(0xFFFC))) << "no picture stands in the text";
    EXPECT_FALSE(text.text().contains(QStringLiteral("injected")));
    EXPECT_EQ(server.requestCount(), 0) << "nothing named by the HTML is fetched";
    for (const ui::AttributedString::Run &run : text.runs())
        EXPECT_FALSE(run.attributes.attachment.has_value());
    // With the expected text this is index 1, just after 请; the assertion below guards the
    // optional before it is dereferenced.
    const int bold = int(text.text().indexOf(QStringLiteral("尽快")));
    ASSERT_TRUE(text.attributesAt(bold).font.has_value());
    EXPECT_EQ(text.attributesAt(bold).font->weight(), ui::Font::Weight::Bold);
    // Index 12: seven characters, the paragraph's newline, then the link's four.
    const int grey = int(text.text().indexOf(QStringLiteral("平台回访")));
    EXPECT_EQ(text.attributesAt(grey).color, ui::Color::hex("#6D6D6E"));
}

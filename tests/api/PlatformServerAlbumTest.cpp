// The local platform server's photo album: the seeded photos in album order with the limits.
#include "api/PlatformServerTestSupport.h"

#include <gtest/gtest.h>

namespace {

class PlatformServerAlbumTest : public platformtest::PlatformServerFixture { };

TEST_F(PlatformServerAlbumTest, AnswersTheSeededAlbumWithItsLimitsToTheSignedInOnly)
{
    const QString path = QStringLiteral("/service/getPhotoList.do");
    const sys::DictionaryPtr refused = signedPost(path, QString());
    ASSERT_TRUE(refused);
    EXPECT_NE(refused->value("code").toInt(), 0) << "no session, no album";

    const QString token = signIn();
    const sys::DictionaryPtr answer = signedPost(path, token);
    ASSERT_TRUE(answer);
    ASSERT_EQ(answer->value("code").toInt(), 0) << qPrintable(sys::Value(answer).description());
    const sys::Value data = answer->value("data");
    const sys::ArrayPtr photos = data["list"].array();
    ASSERT_TRUE(photos);
    ASSERT_EQ(photos->count(), 6);
    QList<qint64> ids;
    int rejected = 0;
    for (const sys::Value &photo : photos->items()) {
        ids << photo["id"].toInt();
        EXPECT_TRUE(photo["url"].toString().startsWith(QStringLiteral("https://127.0.0.1:")))
            << qPrintable(photo["url"].toString());
        if (photo["audit_failed"].toInt() == 1) {
            ++rejected;
            EXPECT_FALSE(photo["reason_text"].toString().isEmpty());
        }
    }
    EXPECT_EQ(ids, (QList<qint64>{1, 2, 3, 4, 5, 6})) << "album order";
    EXPECT_EQ(rejected, 1);
    EXPECT_FALSE(data["has_more"].toBool());
    EXPECT_EQ(data["additional"]["max_count"].toInt(), 50);
    EXPECT_EQ(data["additional"]["number_displayed_on_home"].toInt(), 4);

    // The first photo's picture is served.
    const QUrl url(photos->at(0)["url"].toString());
    httplib::SSLClient client("127.0.0.1", _port);
    client.set_ca_cert_path(_server->tlsFiles().caCertificate.toStdString().c_str());
    const auto picture = client.Get(url.path().toStdString().c_str());
    ASSERT_TRUE(picture);
    EXPECT_EQ(picture->status, 200);
}

}  // namespace

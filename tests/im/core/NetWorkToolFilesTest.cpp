// The IM REST client's file transfers: upload names, the Library confinement of message
// uploads, and downloads.
#include "im/core/IMMessage.h"
#include "im/core/NSErrorZQIM.h"

#include "im/core/NetWorkToolTestSupport.h"

#include "common/ZQCFFileManagerTool.h"

#include <QDir>
#include <QFile>

using imtest::Probe;
using imtest::RestTest;

namespace {

// Parent folders are created first because QFile does not make them. A failed assertion leaves
// only this helper; the calling test carries on, though marked as failed.
void writeBytes(const QString &path, const QByteArray &data)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(data);
}

// A file that cannot be opened gives the same empty result as an empty file, so comparisons need
// expected content that is not empty.
QByteArray readBytes(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Type 2 gets an audio body and any other type an image body, so msg_t and the body agree. The
// path is relative to the Library folder and is stored as given, which lets the tests pass hostile
// ones.
IMMessage mediaMessage(qint64 msgType, const QString &file)
{
    IMMessage m;
    m.sender = imtest::kOwnerNumber;
    m.senderRole = imtest::kOwnerRole;
    m.receiver = 200;
    m.receiverRole = 2;
    m.msg_t = msgType;
    if (msgType == 2) {
        auto body = std::make_shared<IMAudioMessageBody>();
        body->file = file;
        body->length = 3;
        m.messageBody = body;
    } else {
        auto body = std::make_shared<IMImgMessageBody>();
        body->file = file;
        m.messageBody = body;
    }
    return m;
}

using NetWorkToolFiles = RestTest;

TEST_F(NetWorkToolFiles, MessageUploadsAreNamedByTheTimeWithSixDecimals)
{
    const QString library = ZQCFFileManagerTool::libraryDir();
    writeBytes(library + QStringLiteral("/im/a.jpg"), "jpeg");
    writeBytes(library + QStringLiteral("/im/a.mp3"), "mp3");
    // Fixes the time used in the upload names. The fraction .25 is exact in binary, so six
    // decimals print as 250000 without a rounding difference.
    testsupport::VirtualClockScope clock(1700000000.25);

    Probe image;
    NetWorkTool::tesselStorageUploadImage(
        mediaMessage(1, QStringLiteral("/im/a.jpg")), image.succ(), image.fail());
    Probe audio;
    NetWorkTool::tesselStorageUploadAudio(
        mediaMessage(2, QStringLiteral("/im/a.mp3")), audio.succ(), audio.fail());
    // The two uploads run side by side and may end in either order, so both are awaited before
    // anything is checked.
    ASSERT_TRUE(testsupport::waitUntil([&] { return image.finished() && audio.finished(); }));

    const auto images = server->requestsTo(QStringLiteral("/storage/uploadImage"));
    const auto audios = server->requestsTo(QStringLiteral("/storage/uploadAudio"));
    ASSERT_EQ(images.size(), 1u);
    ASSERT_EQ(audios.size(), 1u);
    // A missing part is a null pointer, so its presence is asserted before the name and data are
    // read through it.
    ASSERT_TRUE(images[0].part(QStringLiteral("attachment")));
    ASSERT_TRUE(audios[0].part(QStringLiteral("attachment")));
    EXPECT_EQ(images[0].part(QStringLiteral("attachment"))->fileName,
        QStringLiteral("tessel-1700000000.250000.jpg"));
    EXPECT_EQ(images[0].part(QStringLiteral("attachment"))->data, QByteArray("jpeg"));
    EXPECT_EQ(audios[0].part(QStringLiteral("attachment"))->fileName,
        QStringLiteral("tessel-1700000000.250000.mp3"));
    // The server's answer, with the storage id and address, reaches the success block.
    EXPECT_EQ(image.reply[QStringLiteral("code")].toInt(-1), 0);
    EXPECT_FALSE(image.reply[QStringLiteral("data")][QStringLiteral("url")].toString().isEmpty());
}

// The body's path is appended to the Library folder; one that climbs out of it, or a link
// inside it that points elsewhere, must never put another file on the wire.
TEST_F(NetWorkToolFiles, MessageUploadsNeverLeaveTheLibraryFolder)
{
    const QString library = ZQCFFileManagerTool::libraryDir();
    const QString secret = ZQCFFileManagerTool::docDir() + QStringLiteral("/secret.jpg");
    // The file exists and can be read, so the refusal has to come from its location and not from a
    // failed open.
    writeBytes(secret, "private");
    // This folder lies beside Library and its path starts with the same characters, so a bare
    // prefix comparison without the separator would accept it.
    writeBytes(library + QStringLiteral("-evil/x.jpg"), "private");
    QDir().mkpath(library + QStringLiteral("/im"));
    // QFile::link does not overwrite, so a link left by an earlier run would make the next line
    // fail.
    QFile::remove(library + QStringLiteral("/im/link.jpg"));
    ASSERT_TRUE(QFile::link(secret, library + QStringLiteral("/im/link.jpg")));

    // The first two climb out with "..", one of them after entering a real subfolder; the third is
    // the neighbour with the shared prefix; the last looks inside by its text and leaves only once
    // the link is resolved.
    for (const QString &file : {QStringLiteral("/../Documents/secret.jpg"),
             QStringLiteral("/im/../../Documents/secret.jpg"), QStringLiteral("-evil/x.jpg"),
             QStringLiteral("/im/link.jpg")}) {
        SCOPED_TRACE(file.toStdString());
        // Images and audio go through separate operations, so each path is tried on both.
        for (qint64 type : {1, 2}) {
            Probe probe;
            if (type == 1)
                NetWorkTool::tesselStorageUploadImage(
                    mediaMessage(type, file), probe.succ(), probe.fail());
            else
                NetWorkTool::tesselStorageUploadAudio(
                    mediaMessage(type, file), probe.succ(), probe.fail());
            // Checked without waiting: the refusal is delivered before the call returns.
            EXPECT_EQ(probe.failures, 1);
            EXPECT_TRUE(probe.error.is(NSErrorZQIM::kErrorDomain, -3));
            EXPECT_EQ(NSErrorZQIM::zqim_Reason(probe.error), NetWorkTool::kBadFileReason);
        }
    }
    // Lets anything queued go out first, so that an empty request list means no upload was
    // started.
    testsupport::processEvents();
    EXPECT_TRUE(server->requests().empty());

    // A missing file inside the folder is sent without its file part; the server decides.
    Probe missing;
    NetWorkTool::tesselStorageUploadImage(
        mediaMessage(1, QStringLiteral("/im/missing.jpg")), missing.succ(), missing.fail());
    ASSERT_TRUE(waitFor(missing));
    EXPECT_EQ(missing.successes, 1);
    const auto sent = server->requestsTo(QStringLiteral("/storage/uploadImage"));
    ASSERT_EQ(sent.size(), 1u);
    // No part at all is sent, rather than an empty one.
    EXPECT_EQ(sent[0].part(QStringLiteral("attachment")), nullptr);
    EXPECT_EQ(imtest::wireFields(sent[0]).at(QStringLiteral("auth_token")), imtest::kImToken);
}

TEST_F(NetWorkToolFiles, DownloadReplacesTheFileAndFetchesOnlyHttps)
{
    testsupport::FakeIMUpload upload;
    upload.fileName = QStringLiteral("plan.txt");
    upload.data = "new";
    // The store gives the upload its address, built on the HTTPS base, and that address is what
    // the client downloads.
    const QString url
        = server->store().addUpload(upload, server->httpsBaseUrl() + QStringLiteral("/files/")).url;
    const QString target = ZQCFFileManagerTool::docDir() + QStringLiteral("/group/plan.txt");
    // The old content is 27 bytes and the new one 3, so bytes left behind by a write that did not
    // truncate would show.
    writeBytes(target, "an older and longer content");

    Probe probe;
    quint64 progressCalls = 0;
    NetWorkTool::tesselDownloadGroupFile(url, target, probe.succ(), probe.fail(),
        [&progressCalls](quint64, qint64, qint64) { ++progressCalls; });
    ASSERT_TRUE(waitFor(probe));
    EXPECT_EQ(probe.successes, 1) << probe.error.description().toStdString();
    EXPECT_EQ(readBytes(target), QByteArray("new"));
    // How many progress calls there are depends on how the data arrives, so only a count above
    // zero is required.
    EXPECT_GT(progressCalls, 0u);
    ASSERT_EQ(server->requests().size(), 1u);
    const testsupport::RecordedRequest &request = server->requests().front();
    EXPECT_EQ(request.method, QByteArray("GET"));
    EXPECT_EQ(request.queryItem(QStringLiteral("im_version")), QStringLiteral("4.3.0"));
    // A download address may point at another host or end up in logs, so neither the token's field
    // name nor its value may appear in it.
    EXPECT_FALSE(request.rawTarget.contains("auth_token"));
    EXPECT_FALSE(request.rawTarget.contains(imtest::kImToken.toUtf8()));

    // The same file offered over plain HTTP (or no URL at all) is not fetched.
    for (const QString &bad : {QString(url).replace(QStringLiteral("https:"), "http:"),
             QStringLiteral("ftp://127.0.0.1/x"), QString()}) {
        Probe refused;
        NetWorkTool::tesselDownloadGroupFile(bad, target, refused.succ(), refused.fail(), nullptr);
        // The refusal arrives before the call returns, so there is nothing to wait for.
        EXPECT_EQ(refused.failures, 1);
        EXPECT_TRUE(refused.error.is(NSErrorZQIM::kErrorDomain, -3));
        EXPECT_EQ(NSErrorZQIM::zqim_Reason(refused.error), NetWorkTool::kBadDownloadReason);
    }
    testsupport::processEvents();
    // Still just the one request from the good download, and the refused calls left the target
    // file as it was.
    EXPECT_EQ(server->requests().size(), 1u);
    EXPECT_EQ(readBytes(target), QByteArray("new"));
}

}  // namespace

// The platform's IM service (server/im) as the tests drive it: the same socket and REST sides
// over one store, started with a self-signed certificate made at run time, keeping a record of
// every frame and request so tests can check what went over the wire.
//
// Typical use:
//     testsupport::FakeIMServer server;
//     ASSERT_TRUE(server.start());
//     server.setSocketTokenWord(word);               // the client's setting
//     server.store().addAccount({100, 6, "im-token", "机构", ""});
//     ... point the client at server.webSocketUrl() and server.httpsBaseUrl() ...
//     testsupport::waitUntil([&] { return server.store().messages().size() == 1; });
#pragma once

#include "server/im/IMServer.h"
#include "support/HttpTestServer.h"

#include <QSslCertificate>

#include <vector>

namespace testsupport {

using FakeIMUserKey = platformserver::IMUserKey;
using FakeIMAccount = platformserver::IMAccount;
using FakeIMUser = platformserver::IMUser;
using FakeIMMember = platformserver::IMMember;
using FakeIMGroup = platformserver::IMGroup;
using FakeIMContact = platformserver::IMContact;
using FakeIMMessage = platformserver::IMStoredMessage;
using FakeIMNotice = platformserver::IMNotice;
using FakeIMUpload = platformserver::IMUpload;
using FakeIMGroupFile = platformserver::IMGroupFile;
using FakeIMAutoReply = platformserver::IMAutoReply;
using FakeIMAutoReplySetting = platformserver::IMAutoReplySetting;
using FakeIMQuickReply = platformserver::IMQuickReply;
using FakeIMStore = platformserver::IMStore;
using FakeIMFrame = platformserver::IMFrame;
using FakeIMFault = platformserver::IMFault;
using FakeIMSession = platformserver::IMSession;

class FakeIMServer final : public platformserver::IMServer {
public:
    explicit FakeIMServer(QObject *parent = nullptr);

    // Starts with a self-signed certificate made now; false on failure.
    bool start();
    // The same with a certificate the clients already trust through a CA of theirs.
    bool start(const QSslCertificate &certificate, const QSslKey &key);
    // The certificate the HTTPS side presents (for clients that pin it).
    QSslCertificate certificate() const { return _certificate; }

    const std::vector<FakeIMFrame> &frames() const { return _frames; }
    std::vector<FakeIMFrame> framesOfType(
        const QString &type, FakeIMFrame::Direction direction) const;
    const std::vector<RecordedRequest> &requests() const { return _requests; }
    std::vector<RecordedRequest> requestsTo(const QString &path) const;
    void clearRecords();

private:
    QSslCertificate _certificate;
    std::vector<FakeIMFrame> _frames;
    std::vector<RecordedRequest> _requests;
};

}  // namespace testsupport

// The transports' tests: the fake IM server with the owner's account, every IM address of the
// deployment pointed at it (REST over HTTPS, the socket over ws on 127.0.0.1), the socket token
// word shared by both sides, and a probe that also writes the code and reason of failed sends.
#pragma once

#include "im/core/EngineTestSupport.h"
#include "im/core/IMMessageBody.h"
#include "im/core/ZQIMSocketEngine.h"

#include "sys/Clock.h"
#include "sys/Logger.h"

#include "support/TestSupport.h"

#include <QTcpServer>

#include <ostream>

// Readable event lists in failure messages (found by argument lookup, so global).
inline void PrintTo(const QStringList &list, std::ostream *os)
{
    *os << "{" << list.join(" | ").toStdString() << "}";
}

namespace imtest {

inline const QString kSocketTokenWord = QStringLiteral("test-word-51c8");
inline constexpr qint64 kPeerNumber = 200;
inline constexpr qint64 kPeerRole = 2;

// A group of the owner's with the peer as its other member.
inline testsupport::FakeIMGroup ownersGroupWithPeer(qint64 id, const QString &name)
{
    testsupport::FakeIMGroup group;
    group.id = id;
    group.name = name;
    group.ownerNumber = kOwnerNumber;
    group.ownerRole = kOwnerRole;
    group.members = {member(kOwnerNumber, kOwnerRole), member(kPeerNumber, kPeerRole)};
    return group;
}

class TransportProbe : public EngineProbe {
public:
    void onPostMessageFail(const std::shared_ptr<IMMessage> &, const sys::Error &e) override
    {
        events << QStringLiteral("fail %1 %2").arg(e.code).arg(NSErrorZQIM::zqim_Reason(e));
    }
    qsizetype count(const QString &event) const { return events.count(event); }
};

inline std::shared_ptr<IMMessage> textMessage(const QString &content)
{
    auto message = std::make_shared<IMMessage>();
    message->sender = kOwnerNumber;
    message->senderRole = kOwnerRole;
    message->receiver = kPeerNumber;
    message->receiverRole = kPeerRole;
    auto body = std::make_shared<IMTxtMessageBody>();
    body->content = content;
    message->messageBody = body;
    return message;
}

// A port on 127.0.0.1 where nothing listens: connections are refused at once.
inline quint16 closedLoopbackPort()
{
    QTcpServer probe;
    EXPECT_TRUE(probe.listen(QHostAddress::LocalHost));
    return probe.serverPort();
}

class TransportTest : public RestTest {
protected:
    static void SetUpTestSuite()
    {
        RestTest::SetUpTestSuite();
        server->store().addAccount(
            {kPeerNumber, kPeerRole, QStringLiteral("peer-token-0b1d"), "学生", ""});
        server->setSocketTokenWord(kSocketTokenWord);
    }
    void SetUp() override
    {
        RestTest::SetUp();
        server->clearAllFaults();
        setSocketAddress(server->webSocketUrl().toString());
    }
    void TearDown() override
    {
        sys::Logger::removeSecret(kSocketTokenWord);
        RestTest::TearDown();
    }
    // Every IM address of the deployment on the fake server, the socket at `address`.
    void setSocketAddress(const QString &address, const QString &word = kSocketTokenWord)
    {
        const QString base = server->httpsBaseUrl();
        auto settings = imHosts(base, base, base);
        settings->set(ZQIMSocketEngine::kSocketDevelopmentKey, address);
        settings->set(ZQIMSocketEngine::kSocketBetaKey, address);
        settings->set(ZQIMSocketEngine::kSocketProductionKey, address);
        if (!word.isNull())
            settings->set(ZQIMSocketEngine::kSocketTokenWordKey, word);
        DeployConfig::setOverridesForTesting(settings);
    }
    std::vector<testsupport::FakeIMFrame> sent(const QString &type) const
    {
        return server->framesOfType(type, testsupport::FakeIMFrame::Direction::FromClient);
    }
    std::vector<testsupport::FakeIMFrame> answered(const QString &type) const
    {
        return server->framesOfType(type, testsupport::FakeIMFrame::Direction::ToClient);
    }
    bool waitForEvent(const TransportProbe &probe, const QString &event, qsizetype times = 1)
    {
        return testsupport::waitUntil([&] { return probe.count(event) >= times; });
    }
};

}  // namespace imtest

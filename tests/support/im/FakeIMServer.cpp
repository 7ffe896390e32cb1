/*
 * Runs the IM server for tests and keeps what went over the wire. The constructor's two
 * connections append what the base server reports through frameRecorded and requestReceived, and
 * the filter methods read those lists. The plain start() makes a certificate and key, then hands
 * them to the other overload, which does the actual start.
 */
#include "support/im/FakeIMServer.h"

#include "support/TestCertificate.h"

#include <algorithm>

namespace testsupport {

FakeIMServer::FakeIMServer(QObject *parent) : platformserver::IMServer(parent)
{
    connect(this, &IMServer::frameRecorded, this,
        [this](const FakeIMFrame &frame) { _frames.push_back(frame); });
    connect(this, &IMServer::requestReceived, this,
        [this](const RecordedRequest &request) { _requests.push_back(request); });
}

bool FakeIMServer::start()
{
    const TestCertificate made = makeSelfSignedCertificate();
    return !made.isNull() && start(made.certificate, made.key);
}

bool FakeIMServer::start(const QSslCertificate &certificate, const QSslKey &key)
{
    if (!IMServer::start(certificate, key))
        return false;
    // Stored only once the base server is up, so a failed start leaves certificate() as it was.
    _certificate = certificate;
    return true;
}

std::vector<FakeIMFrame> FakeIMServer::framesOfType(
    const QString &type, FakeIMFrame::Direction direction) const
{
    std::vector<FakeIMFrame> result;
    std::copy_if(_frames.begin(), _frames.end(), std::back_inserter(result),
        [&](const FakeIMFrame &f) { return f.direction == direction && f.type() == type; });
    return result;
}

std::vector<RecordedRequest> FakeIMServer::requestsTo(const QString &path) const
{
    std::vector<RecordedRequest> result;
    std::copy_if(_requests.begin(), _requests.end(), std::back_inserter(result),
        [&](const RecordedRequest &r) { return r.path == path; });
    return result;
}

void FakeIMServer::clearRecords()
{
    _frames.clear();
    _requests.clear();
}

}  // namespace testsupport

/*
 * Stands in for a push service using local state, behind one replaceable instance. The caller
 * passes the result of deviceToken() to registerDeviceToken() and registers a key; bind() then
 * answers with ids, while a missing step comes back as an error code. bind() and unbind() settle
 * the bound flag at once and post only the answer to the main queue.
 */
#include "vendor/PushClient.h"

#include "sys/AtomicWrite.h"
#include "sys/Bundle.h"
#include "sys/Crypto.h"
#include "sys/Device.h"
#include "sys/Dispatch.h"
#include "sys/Logger.h"
#include "vendor/ServiceSlot.h"
#include "vendor/VendorFiles.h"

#include <QFile>
#include <QPointer>
#include <QtEndian>

namespace vendor {

PushClient &PushClient::shared()
{
    std::unique_ptr<PushClient> &client = serviceSlot<PushClient>();
    if (!client)
        client = std::make_unique<LocalPushClient>();
    return *client;
}

void PushClient::setShared(std::unique_ptr<PushClient> client)
{
    serviceSlot<PushClient>() = std::move(client);
}

void LocalPushClient::registerWithKey(const QString &apiKey, Mode mode)
{
    _apiKey = apiKey;
    _mode = mode;
}

QByteArray LocalPushClient::deviceToken()
{
    const QString path = VendorFiles::folder() + QLatin1Char('/') + kTokenFileName;
    QByteArray token;
    // A file of any other length counts as absent and is overwritten with a new token.
    if (QFile::exists(path) && sys::readWholeFile(path, &token) && token.size() == kTokenSize)
        return token;
    token = sys::Crypto::randomBytes(kTokenSize);
    QString error;
    if (!VendorFiles::writePrivate(path, token, &error))
        sys::logError("vendor", "cannot keep the push token: %@", error);
    return token;
}

QString LocalPushClient::nextRequestId()
{
    return QString::number(++_requests);
}

void LocalPushClient::bind(QObject *context, BindCompletion completion)
{
    PushBinding binding;
    binding.requestId = nextRequestId();
    // The key is checked first, so with neither key nor token the answer is NotRegistered.
    if (_apiKey.isEmpty()) {
        binding.errorCode = NotRegistered;
    } else if (_registeredToken.isEmpty()) {
        binding.errorCode = NoDeviceToken;
    } else {
        // This installation's ids: the app, the device, and a channel derived from the token.
        binding.appId = sys::Bundle::identifier();
        binding.userId = sys::Device::current().identifierForVendor();
        const QByteArray digest = sys::Crypto::sha256(_registeredToken);
        // The first eight digest bytes form the number, and the shift keeps it within a signed
        // 64-bit range: bytes 00 00 00 00 00 00 00 07 give "3".
        binding.channelId = QString::number(
            qFromBigEndian<quint64>(reinterpret_cast<const uchar *>(digest.constData())) >> 1);
        _bound = true;
    }
    sys::dispatchMain(QPointer<QObject>(context), [completion, binding] {
        if (completion)
            completion(binding);
    });
}

void LocalPushClient::unbind(QObject *context, UnbindCompletion completion)
{
    // The code is taken before the flag is cleared, so a second unbind in a row answers NotBound.
    const int code = _bound ? 0 : int(NotBound);
    _bound = false;
    sys::dispatchMain(QPointer<QObject>(context), [completion, code, id = nextRequestId()] {
        if (completion)
            completion(code, id);
    });
}

}  // namespace vendor

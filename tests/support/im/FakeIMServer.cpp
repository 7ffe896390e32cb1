#include "support/im/FakeIMServer.h"

#include "support/TestCertificate.h"
#include "support/WebSocketTestServer.h"
#include "support/im/FakeIMWire.h"
#include "sys/Clock.h"
#include "sys/Crypto.h"
#include "sys/Json.h"
#include "sys/Logger.h"

#include <QUrl>

#include <algorithm>
#include <set>

namespace testsupport {

namespace fakeim {

sys::Value envelope(qint64 code, const QString &msg, const sys::Value &data)
{
    auto d = sys::Dictionary::create({
        {QStringLiteral("code"), code},
        {QStringLiteral("msg"), msg},
        {QStringLiteral("ts"), qint64(sys::Clock::now())},
    });
    if (!data.isNil())
        d->set(QStringLiteral("data"), data);
    return d;
}

sys::Value ok(const sys::Value &data)
{
    return envelope(0, QString(), data);
}

sys::Value refused(const QString &msg)
{
    return envelope(FakeIMServer::kRefusedCode, msg);
}

bool isSuccess(const sys::Value &env)
{
    return env[QStringLiteral("code")].toInt(-1) == 0;
}

sys::Value corrupted(const sys::Value &env, FakeIMFault::Kind kind)
{
    sys::DictionaryPtr d = env.dictionary()->mutableCopy();
    switch (kind) {
    case FakeIMFault::Kind::MissingCode:
        d->remove(QStringLiteral("code"));
        break;
    case FakeIMFault::Kind::ExtraKey:
        d->set(QStringLiteral("extra"), 1);
        break;
    case FakeIMFault::Kind::TextPayload:
        d->set(QStringLiteral("data"), QStringLiteral("not an object"));
        break;
    default:
        break;
    }
    return d;
}

QByteArray jsonText(const sys::Value &value)
{
    return sys::Json::serialize(value);
}

std::map<QString, QString> decodeParams(const QString &text)
{
    std::map<QString, QString> params;
    const QStringList pairs = text.split(QLatin1Char('&'), Qt::SkipEmptyParts);
    for (const QString &pair : pairs) {
        const qsizetype eq = pair.indexOf(QLatin1Char('='));
        const QString key = eq < 0 ? pair : pair.left(eq);
        const QString value = eq < 0 ? QString() : pair.mid(eq + 1);
        params[QUrl::fromPercentEncoding(key.toUtf8())] = QUrl::fromPercentEncoding(value.toUtf8());
    }
    return params;
}

bool has(const std::map<QString, QString> &params, const QString &key)
{
    return params.count(key) != 0;
}

QString text(const std::map<QString, QString> &params, const QString &key)
{
    auto it = params.find(key);
    return it == params.end() ? QString() : it->second;
}

qint64 number(const std::map<QString, QString> &params, const QString &key, qint64 fallback)
{
    auto it = params.find(key);
    if (it == params.end())
        return fallback;
    bool isNumber = false;
    const qint64 value = it->second.trimmed().toLongLong(&isNumber);
    return isNumber ? value : fallback;
}

std::vector<qint64> idList(const QString &text)
{
    std::vector<qint64> ids;
    const QStringList items = text.split(QLatin1Char(','), Qt::SkipEmptyParts);
    for (const QString &item : items) {
        bool isNumber = false;
        const qint64 id = item.trimmed().toLongLong(&isNumber);
        if (isNumber)
            ids.push_back(id);
    }
    return ids;
}

}  // namespace fakeim

using namespace fakeim;

std::map<QString, QString> FakeIMFrame::params() const
{
    const sys::Value param = json[QStringLiteral("param")];
    return param.isString() ? decodeParams(param.toString()) : std::map<QString, QString>{};
}

FakeIMFault FakeIMFault::refuse(qint64 code, const QString &msg, bool once)
{
    FakeIMFault f;
    f.kind = Kind::Refuse;
    f.code = code;
    f.msg = msg;
    f.once = once;
    return f;
}

FakeIMFault FakeIMFault::of(Kind kind, bool once)
{
    FakeIMFault f;
    f.kind = kind;
    f.once = once;
    return f;
}

FakeIMFault FakeIMFault::delay(int ms, bool once)
{
    FakeIMFault f = of(Kind::Delay, once);
    f.delayMs = ms;
    return f;
}

FakeIMFault FakeIMFault::close(int closeCode, bool once)
{
    FakeIMFault f = of(Kind::Close, once);
    f.closeCode = closeCode;
    return f;
}

FakeIMServer::FakeIMServer(QObject *parent)
    : QObject(parent),
      _store(new FakeIMStore(this)),
      _http(new HttpTestServer(this)),
      _socket(new WebSocketTestServer(this))
{
    connect(_store, &FakeIMStore::changed, this, &FakeIMServer::storeChanged);
    _http->setFallback([this](const RecordedRequest &request) { return handleRest(request); });
    _socket->setClientTextHandler(
        [this](int sessionId, const QString &text) { onClientText(sessionId, text); });
    connect(_socket, &WebSocketTestServer::clientConnected, this, [this](int id) {
        _sessions[id].id = id;
        Q_EMIT sessionOpened(id);
    });
    connect(_socket, &WebSocketTestServer::clientDisconnected, this, [this](int id) {
        _sessions.erase(id);
        Q_EMIT sessionClosed(id);
    });
}

FakeIMServer::~FakeIMServer()
{
    if (!_tokenWord.isEmpty())
        sys::Logger::removeSecret(_tokenWord);
}

bool FakeIMServer::start()
{
    if (_certificate.isNull()) {
        const TestCertificate made = makeSelfSignedCertificate();
        if (made.isNull())
            return false;
        _certificate = made.certificate;
        if (!_http->startTls(made.certificate, made.key))
            return false;
    }
    return _socket->start();
}

bool FakeIMServer::start(const QSslCertificate &certificate, const QSslKey &key)
{
    if (certificate.isNull() || key.isNull() || !_http->startTls(certificate, key))
        return false;
    _certificate = certificate;
    return _socket->start();
}

QUrl FakeIMServer::webSocketUrl() const
{
    return _socket->url();
}

QString FakeIMServer::httpsBaseUrl() const
{
    return QStringLiteral("https://127.0.0.1:%1").arg(_http->port());
}

QSslCertificate FakeIMServer::certificate() const
{
    return _certificate;
}

void FakeIMServer::setSocketTokenWord(const QString &word)
{
    if (!_tokenWord.isEmpty())
        sys::Logger::removeSecret(_tokenWord);
    _tokenWord = word;
    if (!word.isEmpty())
        sys::Logger::addSecret(word);
}

QString FakeIMServer::loginToken(const QString &device, qint64 userNumber, qint64 userRole) const
{
    return sys::Crypto::md5Hex(
        device + _tokenWord + QString::number(userNumber) + QString::number(userRole));
}

FakeIMMessage FakeIMServer::injectMessage(const FakeIMMessage &message)
{
    const FakeIMMessage stored = _store->storeMessage(message);
    sys::logDebug("fakeim", "injected message %lld from %lld", stored.id, stored.sender);
    notifyRecipients(stored, 0);
    return stored;
}

int FakeIMServer::pushMessageNew(std::optional<FakeIMUserKey> user)
{
    int count = 0;
    const auto frame = sys::Dictionary::create({{QStringLiteral("message_type"), "message_new"}});
    for (const auto &[id, session] : _sessions) {
        if (!session.loggedIn)
            continue;
        if (user && FakeIMUserKey(session.userNumber, session.userRole) != *user)
            continue;
        sendFrame(id, frame);
        ++count;
    }
    return count;
}

int FakeIMServer::kickSessions(
    std::optional<FakeIMUserKey> user, int closeCode, const QString &reason)
{
    std::vector<int> ids;
    for (const auto &[id, session] : _sessions) {
        if (!user || FakeIMUserKey(session.userNumber, session.userRole) == *user)
            ids.push_back(id);
    }
    for (int id : ids)
        _socket->closeClient(id, closeCode, reason);
    return int(ids.size());
}

void FakeIMServer::scriptCardReply(const QString &cardBodyJson, bool once)
{
    _cardBody = cardBodyJson;
    _cardOnce = once;
}

void FakeIMServer::clearCardReply()
{
    _cardBody.reset();
}

bool FakeIMServer::scriptFault(const QString &key, const FakeIMFault &fault)
{
    using Kind = FakeIMFault::Kind;
    const bool rest = key.startsWith(QLatin1Char('/'));
    const bool socketOnly = fault.kind == Kind::DuplicateAnswer || fault.kind == Kind::NoAnswer
        || fault.kind == Kind::Ignore || fault.kind == Kind::Close;
    if (key.isEmpty() || (rest && socketOnly))
        return false;
    _faults[key].push_back(fault);
    return true;
}

void FakeIMServer::clearFaults(const QString &key)
{
    _faults.erase(key);
}

void FakeIMServer::clearAllFaults()
{
    _faults.clear();
}

std::optional<FakeIMFault> FakeIMServer::takeFault(const QString &key)
{
    auto it = _faults.find(key);
    if (it == _faults.end() || it->second.empty())
        return std::nullopt;
    const FakeIMFault fault = it->second.front();
    if (fault.once)
        it->second.erase(it->second.begin());
    return fault;
}

std::vector<FakeIMFrame> FakeIMServer::framesOfType(
    const QString &type, FakeIMFrame::Direction direction) const
{
    std::vector<FakeIMFrame> result;
    std::copy_if(_frames.begin(), _frames.end(), std::back_inserter(result),
        [&](const FakeIMFrame &f) { return f.direction == direction && f.type() == type; });
    return result;
}

const std::vector<RecordedRequest> &FakeIMServer::requests() const
{
    return _http->requests();
}

std::vector<RecordedRequest> FakeIMServer::requestsTo(const QString &path) const
{
    std::vector<RecordedRequest> result;
    std::copy_if(_http->requests().begin(), _http->requests().end(), std::back_inserter(result),
        [&](const RecordedRequest &r) { return r.path == path; });
    return result;
}

void FakeIMServer::clearRecords()
{
    _frames.clear();
    _http->clearRequests();
}

int FakeIMServer::openSessionCount(std::optional<FakeIMUserKey> user) const
{
    return int(std::count_if(_sessions.begin(), _sessions.end(), [&](const auto &entry) {
        const FakeIMSession &s = entry.second;
        return !user || (s.loggedIn && FakeIMUserKey(s.userNumber, s.userRole) == *user);
    }));
}

void FakeIMServer::sendFrame(int sessionId, const sys::Value &frame)
{
    FakeIMFrame record;
    record.direction = FakeIMFrame::Direction::ToClient;
    record.sessionId = sessionId;
    record.text = QString::fromUtf8(jsonText(frame));
    record.json = frame;
    if (!_socket->sendTextTo(sessionId, record.text))
        return;
    sys::logDebug("fakeim", "frame to %d: %@", sessionId, record.text);
    _frames.push_back(record);
    Q_EMIT frameRecorded(record);
}

void FakeIMServer::notifyRecipients(const FakeIMMessage &message, int exceptSession)
{
    const auto to = _store->recipients(message);
    const auto frame = sys::Dictionary::create({{QStringLiteral("message_type"), "message_new"}});
    std::vector<int> targets;
    for (const auto &[id, session] : _sessions) {
        if (id == exceptSession || !session.loggedIn)
            continue;
        const FakeIMUserKey key(session.userNumber, session.userRole);
        if (std::find(to.begin(), to.end(), key) != to.end()
            || (message.sender == key.first && message.senderRole == key.second))
            targets.push_back(id);
    }
    for (int id : targets)
        sendFrame(id, frame);
}

sys::Value FakeIMServer::sendMessage(FakeIMUserKey user, const Params &params, int exceptSession)
{
    if (number(params, QStringLiteral("sender"), -1) != user.first
        || number(params, QStringLiteral("sender_r"), -1) != user.second)
        return refused(QStringLiteral("sender does not match the signed-in user"));
    if (!has(params, QStringLiteral("receiver")) || !has(params, QStringLiteral("msg_t"))
        || !has(params, QStringLiteral("body")))
        return refused(QStringLiteral("receiver, msg_t and body are required"));
    FakeIMMessage m;
    m.sender = user.first;
    m.senderRole = user.second;
    m.receiver = number(params, QStringLiteral("receiver"));
    m.receiverRole = number(params, QStringLiteral("receiver_r"));
    m.chatType = number(params, QStringLiteral("chat_t"));
    m.msgType = number(params, QStringLiteral("msg_t"));
    m.body = text(params, QStringLiteral("body"));
    m.ext = text(params, QStringLiteral("ext"));
    m.sign = text(params, QStringLiteral("sign"));
    if (m.chatType == 1) {
        const FakeIMGroup *g = _store->group(m.receiver);
        if (!g || !g->member(user.first, user.second))
            return refused(QStringLiteral("not a member of the group"));
    }
    const std::optional<QString> card = _cardBody;
    if (card) {
        m.msgType = 5;
        m.body = *card;
        if (_cardOnce)
            _cardBody.reset();
    }
    const FakeIMMessage stored = _store->storeMessage(m);
    auto data = sys::Dictionary::create({
        {QStringLiteral("msg_id"), stored.id},
        {QStringLiteral("create_at"), stored.createAt},
    });
    if (card)
        data->set(QStringLiteral("body"), *card);
    notifyRecipients(stored, exceptSession);
    return ok(data);
}

sys::Value FakeIMServer::pullMessages(FakeIMUserKey user, const Params &params) const
{
    const qint64 userLast = number(params, QStringLiteral("user_last_msg_id"));
    const auto excludedList = idList(text(params, QStringLiteral("exclude_msg_ids")));
    const std::set<qint64> excluded(excludedList.begin(), excludedList.end());
    std::map<qint64, qint64> groupLast;  // group id -> last id the client holds
    const sys::Value groups
        = sys::Json::parse(text(params, QStringLiteral("groups_last_msg_id")).toUtf8());
    if (const sys::ArrayPtr list = groups.array()) {
        for (const sys::Value &item : list->items()) {
            const qint64 id = item[QStringLiteral("group_id")].toInt();
            const FakeIMGroup *g = _store->group(id);
            if (g && g->member(user.first, user.second))
                groupLast[id] = item[QStringLiteral("last_msg_id")].toInt();
        }
    }
    auto msgs = sys::Array::create();
    std::set<FakeIMUserKey> named;
    std::set<qint64> namedGroups;
    for (const FakeIMMessage &m : _store->messages()) {
        if (excluded.count(m.id))
            continue;
        if (m.chatType == 1) {
            auto it = groupLast.find(m.receiver);
            if (it == groupLast.end() || m.id <= it->second)
                continue;
            namedGroups.insert(m.receiver);
        } else {
            if (m.id <= userLast || !_store->concerns(m, user))
                continue;
            named.insert({m.receiver, m.receiverRole});
        }
        named.insert({m.sender, m.senderRole});
        msgs->append(_store->messageJson(m));
    }
    auto users = sys::Array::create();
    for (const FakeIMUserKey &key : named)
        users->append(_store->userJson(key, user));
    auto groupList = sys::Array::create();
    for (qint64 id : namedGroups)
        groupList->append(_store->groupJson(*_store->group(id), user));
    auto unread = sys::Array::create();
    for (const auto &[id, last] : groupLast) {
        unread->append(sys::Dictionary::create({{QStringLiteral("group_id"), id},
            {QStringLiteral("num"), _store->unreadCount(user, id, last)}}));
    }
    auto data = sys::Dictionary::create({
        {QStringLiteral("msgs"), msgs},
        {QStringLiteral("users"), users},
        {QStringLiteral("groups"), groupList},
        {QStringLiteral("unread_number"), unread},
    });
    // "info" names the first message of the group being chatted in, as a history page does.
    const qint64 current = number(params, QStringLiteral("current_group_id"));
    if (current > 0) {
        for (const FakeIMMessage &m : _store->messages()) {
            if (m.chatType == 1 && m.receiver == current) {
                data->set(QStringLiteral("info"),
                    sys::Dictionary::create({{QStringLiteral("fid"), m.id}}));
                break;
            }
        }
    }
    return ok(data);
}

}  // namespace testsupport

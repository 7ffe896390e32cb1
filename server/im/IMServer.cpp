/*
 * Runs a loopback chat back end: REST over HTTPS goes to handleRest and WebSocket text goes to
 * onClientText. Each accepted socket gets an id that keys both _sockets and _sessions, and the two
 * maps are filled and emptied together. Messages from sendMessage and injectMessage are written to
 * the store first, then notifyRecipients tells logged-in sessions that something is new, and
 * pullMessages reads the content back. Replies share one JSON envelope built by the imwire
 * helpers. Scripted faults and card replies wait in the server until a request or message takes
 * them. The port and URL getters give usable values only after start has succeeded.
 */
#include "server/im/IMServer.h"

#include "server/im/IMWire.h"
#include "sys/Clock.h"
#include "sys/Crypto.h"
#include "sys/Json.h"
#include "sys/Logger.h"

#include <QHostAddress>
#include <QSslCertificate>
#include <QSslKey>
#include <QTcpServer>
#include <QUrl>
#include <QWebSocket>
#include <QWebSocketServer>

#include <algorithm>
#include <set>

namespace platformserver {

namespace imwire {

sys::Value envelope(qint64 code, const QString &msg, const sys::Value &data)
{
    auto d = sys::Dictionary::create({
        {QStringLiteral("code"), code},
        {QStringLiteral("msg"), msg},
        {QStringLiteral("ts"), qint64(sys::Clock::now())},
    });
    // A nil value leaves the "data" key out altogether, so a refusal carries just code, msg and
    // ts.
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
    return envelope(IMServer::kRefusedCode, msg);
}

// Success needs a code that is present and equal to 0. An envelope whose code was removed by
// corrupted with MissingCode therefore counts as a failure.
bool isSuccess(const sys::Value &env)
{
    const sys::Value code = env[QStringLiteral("code")];
    return !code.isNothing() && code.toInt() == 0;
}

// Works on a mutable copy, so the caller's envelope keeps its shape. The value must hold a
// dictionary, because the pointer is used without a check. Kinds not listed in the switch give
// back the copy as it is.
sys::Value corrupted(const sys::Value &env, IMFault::Kind kind)
{
    sys::DictionaryPtr d = env.dictionary()->mutableCopy();
    switch (kind) {
    case IMFault::Kind::MissingCode:
        d->remove(QStringLiteral("code"));
        break;
    case IMFault::Kind::ExtraKey:
        d->set(QStringLiteral("extra"), 1);
        break;
    case IMFault::Kind::TextPayload:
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

// Splits on '&' and then on the first '=' only, so "sign=ab==" keeps the value "ab==". With
// "body=a%20b&sign=x%20y", body becomes "a b" while sign stays "x%20y". Keys are not decoded, a
// pair without '=' gets an empty value, and a repeated key keeps its last value.
std::map<QString, QString> decodeParams(const QString &text)
{
    // The client writes these as they are and escapes every other value.
    static const QStringList raw = {QStringLiteral("auth_token"), QStringLiteral("sign"),
        QStringLiteral("user_last_msg_id"), QStringLiteral("groups_last_msg_id"),
        QStringLiteral("current_group_id"), QStringLiteral("exclude_msg_ids")};
    std::map<QString, QString> params;
    const QStringList pairs = text.split(QLatin1Char('&'), Qt::SkipEmptyParts);
    for (const QString &pair : pairs) {
        const qsizetype eq = pair.indexOf(QLatin1Char('='));
        const QString key = eq < 0 ? pair : pair.left(eq);
        const QString value = eq < 0 ? QString() : pair.mid(eq + 1);
        // Percent decoding leaves '+' as a plus sign; it is not turned into a space. Decoding a
        // raw key as well would alter any value that happens to contain a '%' sequence.
        params[key] = raw.contains(key) ? value : QUrl::fromPercentEncoding(value.toUtf8());
    }
    return params;
}

bool has(const std::map<QString, QString> &params, const QString &key)
{
    return params.count(key) != 0;
}

// A missing key and an empty value both give an empty string; callers that must tell them apart
// ask has first.
QString text(const std::map<QString, QString> &params, const QString &key)
{
    auto it = params.find(key);
    return it == params.end() ? QString() : it->second;
}

// Spaces around the digits are accepted, so " 42 " gives 42. A missing key, text such as "4x" and
// a number too large for 64 bits all give the fallback.
qint64 number(const std::map<QString, QString> &params, const QString &key, qint64 fallback)
{
    auto it = params.find(key);
    if (it == params.end())
        return fallback;
    bool isNumber = false;
    const qint64 value = it->second.trimmed().toLongLong(&isNumber);
    return isNumber ? value : fallback;
}

// Skips items that are not numbers instead of failing the whole list: "3, x,5" gives 3 and 5.
// Order and duplicates are kept.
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

}  // namespace imwire

using namespace imwire;

// Gives an empty map when "param" is not a string, so callers see such a frame as one without
// parameters.
std::map<QString, QString> IMFrame::params() const
{
    const sys::Value param = json[QStringLiteral("param")];
    return param.isString() ? decodeParams(param.toString()) : std::map<QString, QString>{};
}

IMFault IMFault::refuse(qint64 code, const QString &msg, bool once)
{
    IMFault f;
    f.kind = Kind::Refuse;
    f.code = code;
    f.msg = msg;
    f.once = once;
    return f;
}

IMFault IMFault::of(Kind kind, bool once)
{
    IMFault f;
    f.kind = kind;
    f.once = once;
    return f;
}

IMFault IMFault::delay(int ms, bool once)
{
    IMFault f = of(Kind::Delay, once);
    f.delayMs = ms;
    return f;
}

IMFault IMFault::close(int closeCode, bool once)
{
    IMFault f = of(Kind::Close, once);
    f.closeCode = closeCode;
    return f;
}

IMServer::IMServer(QObject *parent)
    : QObject(parent),
      _store(new IMStore(this)),
      _http(new HttpServer(this)),
      _socket(
          new QWebSocketServer(QStringLiteral("orbilo-im"), QWebSocketServer::NonSecureMode, this))
{
    // Store changes are passed on as this server's own signal, so listeners need not know the
    // store.
    connect(_store, &IMStore::changed, this, &IMServer::storeChanged);
    _http->setHandler([this](const HttpRequest &request, const HttpServer::Responder &respond) {
        handleRest(request, respond);
    });
    // The HTTP status doubles as the envelope code, so a 404 from the HTTP layer reaches the
    // client as JSON with code 404 and still has HTTP status 404.
    _http->setErrorReply([](int status, const QString &reason) {
        return HttpReply::json(jsonText(envelope(status, reason)), status);
    });
    // An unfinished WebSocket handshake gets the same time limit as an unfinished HTTP request
    // head.
    _socket->setHandshakeTimeout(std::chrono::milliseconds(_http->options().headDeadlineMs));
    connect(_socket, &QWebSocketServer::newConnection, this, &IMServer::onNewSocket);
}

IMServer::~IMServer()
{
    stop();
    if (!_tokenWord.isEmpty())
        sys::Logger::removeSecret(_tokenWord);
}

// Missing certificate or key ends the start before anything listens. Port 0 asks the system for a
// free port, so the ports in use can differ from those requested and must be read back through
// httpsPort and socketPort.
bool IMServer::start(
    const QSslCertificate &certificate, const QSslKey &key, quint16 httpsPort, quint16 socketPort)
{
    // A port another program holds now is left for a free one.
    const auto free = [](quint16 port) {
        // The probe closes when it goes out of scope, which releases the port before the real
        // server listens on it.
        QTcpServer probe;
        return port != 0 && probe.listen(QHostAddress::LocalHost, port);
    };
    if (certificate.isNull() || key.isNull()
        || !_http->listenTls(certificate, key, free(httpsPort) ? httpsPort : 0))
        return false;
    // A socket server that already listens is kept. Otherwise the requested port is tried first,
    // and a second attempt with port 0 follows only if a specific port had been asked for.
    return _socket->isListening() || _socket->listen(QHostAddress::LocalHost, socketPort)
        || (socketPort != 0 && _socket->listen(QHostAddress::LocalHost, 0));
}

quint16 IMServer::httpsPort() const
{
    return _http->port();
}

quint16 IMServer::socketPort() const
{
    return _socket->serverPort();
}

// Ends the connections but leaves stored messages, scripted faults and the card reply in place.
void IMServer::stop()
{
    _http->close();
    _socket->close();
    // Sessions close as their sockets go; nothing is told about them any more.
    for (const auto &[id, socket] : _sockets) {
        // Disconnecting comes before abort because the disconnected handler erases from _sockets,
        // which this loop is walking. It also means sessionClosed is not emitted for these
        // sessions.
        socket->disconnect(this);
        socket->abort();
        socket->deleteLater();
    }
    _sockets.clear();
    _sessions.clear();
}

void IMServer::onNewSocket()
{
    while (QWebSocket *socket = _socket->nextPendingConnection()) {
        socket->setParent(this);
        // A socket over the limit gets no id, no session and no sessionOpened. It needs its own
        // deleteLater connection because the regular disconnected handler is never attached to it.
        if (int(_sockets.size()) >= kMaxSessions) {
            socket->close(QWebSocketProtocol::CloseCode(1013), QStringLiteral("too many sessions"));
            connect(socket, &QWebSocket::disconnected, socket, &QObject::deleteLater);
            continue;
        }
        // A message made of continuation frames that never end is cut off at the limit
        // instead of growing without bound.
        socket->setMaxAllowedIncomingMessageSize(quint64(kMaxMessageBytes));
        socket->setMaxAllowedIncomingFrameSize(quint64(kMaxMessageBytes));
        // Ids count upward and are not handed out again when a session ends, so an id held by a
        // listener cannot come to mean a later client.
        const int id = ++_socketCount;
        _sockets[id] = socket;
        _sessions[id].id = id;
        connect(socket, &QWebSocket::textMessageReceived, this,
            [this, id](const QString &text) { onClientText(id, text); });
        // Both entries go before sessionClosed is emitted, so a listener that counts sessions no
        // longer sees this one. deleteLater is used because the socket is still emitting the
        // signal.
        connect(socket, &QWebSocket::disconnected, this, [this, id, socket] {
            _sockets.erase(id);
            _sessions.erase(id);
            socket->deleteLater();
            Q_EMIT sessionClosed(id);
        });
        Q_EMIT sessionOpened(id);
    }
}

QWebSocket *IMServer::socketOf(int sessionId) const
{
    const auto it = _sockets.find(sessionId);
    return it == _sockets.end() ? nullptr : it->second;
}

// Built from the port actually bound, which may be a fallback chosen in start.
QUrl IMServer::webSocketUrl() const
{
    return QUrl(QStringLiteral("ws://127.0.0.1:%1/").arg(socketPort()));
}

QString IMServer::httpsBaseUrl() const
{
    return QStringLiteral("https://127.0.0.1:%1").arg(_http->port());
}

// The old word has to be withdrawn from the logger before it is overwritten, since its value is
// needed for the removal. The destructor withdraws the last one.
void IMServer::setSocketTokenWord(const QString &word)
{
    if (!_tokenWord.isEmpty())
        sys::Logger::removeSecret(_tokenWord);
    _tokenWord = word;
    if (!word.isEmpty())
        sys::Logger::addSecret(word);
}

// Hashes the four parts joined without separators, in this order: device "d", word "w", number 12
// and role 1 hash the text "dw121". Changing the order or the number format changes every token.
QString IMServer::loginToken(const QString &device, qint64 userNumber, qint64 userRole) const
{
    return sys::Crypto::md5Hex(
        device + _tokenWord + QString::number(userNumber) + QString::number(userRole));
}

// Stores the message as given, without the sender, membership, blacklist and card steps of
// sendMessage. The returned copy is the stored one, and its id is what the log line shows.
IMStoredMessage IMServer::injectMessage(const IMStoredMessage &message)
{
    const IMStoredMessage stored = _store->storeMessage(message);
    sys::logDebug("im", "injected message %lld from %lld", stored.id, stored.sender);
    notifyRecipients(stored, 0);
    return stored;
}

// Sends the notice without storing a message. Sessions that are not logged in are passed over, and
// a user with two logged-in sessions adds 2 to the result.
int IMServer::pushMessageNew(std::optional<IMUserKey> user)
{
    int count = 0;
    const auto frame = sys::Dictionary::create({{QStringLiteral("message_type"), "message_new"}});
    for (const auto &[id, session] : _sessions) {
        if (!session.loggedIn)
            continue;
        if (user && IMUserKey(session.userNumber, session.userRole) != *user)
            continue;
        sendFrame(id, frame);
        ++count;
    }
    return count;
}

int IMServer::kickSessions(std::optional<IMUserKey> user, int closeCode, const QString &reason)
{
    // Ids are gathered first because closing a socket leads to the disconnected handler, which
    // erases from _sessions.
    std::vector<int> ids;
    for (const auto &[id, session] : _sessions) {
        if (!user || IMUserKey(session.userNumber, session.userRole) == *user)
            ids.push_back(id);
    }
    for (int id : ids) {
        if (QWebSocket *socket = socketOf(id))
            socket->close(QWebSocketProtocol::CloseCode(closeCode), reason);
    }
    return int(ids.size());
}

// Replaces any earlier script. The body is optional, so even an empty string counts as a scripted
// card until it is used up or cleared.
void IMServer::scriptCardReply(const QString &cardBodyJson, bool once)
{
    _cardBody = cardBodyJson;
    _cardOnce = once;
}

void IMServer::clearCardReply()
{
    _cardBody.reset();
}

// A key starting with '/' stands for a REST path, and the four kinds that act on a socket exchange
// are rejected for it. Accepted faults queue up per key in the order they were scripted.
bool IMServer::scriptFault(const QString &key, const IMFault &fault)
{
    using Kind = IMFault::Kind;
    const bool rest = key.startsWith(QLatin1Char('/'));
    const bool socketOnly = fault.kind == Kind::DuplicateAnswer || fault.kind == Kind::NoAnswer
        || fault.kind == Kind::Ignore || fault.kind == Kind::Close;
    if (key.isEmpty() || (rest && socketOnly))
        return false;
    _faults[key].push_back(fault);
    return true;
}

void IMServer::clearFaults(const QString &key)
{
    _faults.erase(key);
}

void IMServer::clearAllFaults()
{
    _faults.clear();
}

// Hands out the front of the queue. A one-time fault is removed, while a lasting one stays in
// front and hides those behind it: with one-time A, lasting B and then C, calls give A, B, B until
// the key is cleared.
std::optional<IMFault> IMServer::takeFault(const QString &key)
{
    auto it = _faults.find(key);
    if (it == _faults.end() || it->second.empty())
        return std::nullopt;
    // Copied rather than referenced, because the erase below destroys the queued element.
    const IMFault fault = it->second.front();
    if (fault.once)
        it->second.erase(it->second.begin());
    return fault;
}

// Without a user, sessions that have not logged in are counted too; with a user, only logged-in
// ones match.
int IMServer::openSessionCount(std::optional<IMUserKey> user) const
{
    return int(std::count_if(_sessions.begin(), _sessions.end(), [&](const auto &entry) {
        const IMSession &s = entry.second;
        return !user || (s.loggedIn && IMUserKey(s.userNumber, s.userRole) == *user);
    }));
}

void IMServer::sendFrame(int sessionId, const sys::Value &frame)
{
    IMFrame record;
    record.direction = IMFrame::Direction::ToClient;
    record.sessionId = sessionId;
    record.text = QString::fromUtf8(jsonText(frame));
    record.json = frame;
    // A session whose socket is gone gets nothing, and no frame is recorded, so frameRecorded
    // reports only frames handed to a socket.
    QWebSocket *socket = socketOf(sessionId);
    if (!socket)
        return;
    socket->sendTextMessage(record.text);
    Q_EMIT frameRecorded(record);
}

// The frame only says that something is new; the content is fetched through pullMessages. The
// sender's other sessions are told as well: a user on sessions 3 and 4 who sends from 3 gets the
// notice on 4.
void IMServer::notifyRecipients(const IMStoredMessage &message, int exceptSession)
{
    const auto to = _store->recipients(message);
    const auto frame = sys::Dictionary::create({{QStringLiteral("message_type"), "message_new"}});
    std::vector<int> targets;
    for (const auto &[id, session] : _sessions) {
        if (id == exceptSession || !session.loggedIn)
            continue;
        const IMUserKey key(session.userNumber, session.userRole);
        if (std::find(to.begin(), to.end(), key) != to.end()
            || (message.sender == key.first && message.senderRole == key.second))
            targets.push_back(id);
    }
    // Sending happens after the walk over _sessions, because sendFrame emits a signal and its
    // listeners may change the map.
    for (int id : targets)
        sendFrame(id, frame);
}

// Every check returns before the card reply is taken and before anything is stored, so a refused
// message neither uses up a one-time card nor notifies anyone.
sys::Value IMServer::sendMessage(IMUserKey user, const Params &params, int exceptSession)
{
    // The fallback of -1 keeps a missing or unreadable sender from passing as user number or role
    // 0.
    if (number(params, QStringLiteral("sender"), -1) != user.first
        || number(params, QStringLiteral("sender_r"), -1) != user.second)
        return refused(QStringLiteral("sender does not match the signed-in user"));
    if (!has(params, QStringLiteral("receiver")) || !has(params, QStringLiteral("msg_t"))
        || !has(params, QStringLiteral("body")))
        return refused(QStringLiteral("receiver, msg_t and body are required"));
    IMStoredMessage m;
    m.sender = user.first;
    m.senderRole = user.second;
    m.receiver = number(params, QStringLiteral("receiver"));
    m.receiverRole = number(params, QStringLiteral("receiver_r"));
    m.chatType = number(params, QStringLiteral("chat_t"));
    m.msgType = number(params, QStringLiteral("msg_t"));
    m.body = currentFileAddresses(text(params, QStringLiteral("body")));
    m.ext = currentFileAddresses(text(params, QStringLiteral("ext")));
    m.sign = text(params, QStringLiteral("sign"));
    if (m.chatType == 1) {
        const IMGroup *g = _store->group(m.receiver);
        if (!g || !g->member(user.first, user.second))
            return refused(QStringLiteral("not a member of the group"));
    } else {
        // Neither side of a blacklisting can message the other.
        const IMUserKey to(m.receiver, m.receiverRole);
        if (_store->blacklists(user, to))
            return envelope(kBlacklistedCode, kSenderBlacklistedMsg);
        if (_store->blacklists(to, user))
            return envelope(kBlacklistedCode, kReceiverBlacklistedMsg);
    }
    // A scripted card comes first and applies to a message of any type. The card maker is asked
    // only when no script is set and the message type is 0.
    std::optional<QString> card = _cardBody;
    if (card) {
        if (_cardOnce)
            _cardBody.reset();
    } else if (_cardMaker && m.msgType == 0) {
        card = _cardMaker(m);
    }
    if (card) {
        m.msgType = 5;
        m.body = *card;
    }
    const IMStoredMessage stored = _store->storeMessage(m);
    auto data = sys::Dictionary::create({
        {QStringLiteral("msg_id"), stored.id},
        {QStringLiteral("create_at"), stored.createAt},
    });
    // The stored body is now the card instead of what the client sent, so the sender gets it back
    // in the reply.
    if (card)
        data->set(QStringLiteral("body"), *card);
    notifyRecipients(stored, exceptSession);
    return ok(data);
}

// Direct messages are filtered by one last id and group messages by a last id per group, so
// progress in one chat does not hide messages in another.
sys::Value IMServer::pullMessages(IMUserKey user, const Params &params)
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
            const IMGroup *g = _store->group(id);
            // Only groups that exist and have the user as a member enter the map. A group the
            // client does not list yields no messages and no unread entry.
            if (g && g->member(user.first, user.second))
                groupLast[id] = item[QStringLiteral("last_msg_id")].toInt();
        }
    }
    auto msgs = sys::Array::create();
    std::set<IMUserKey> named;
    std::set<qint64> namedGroups;
    for (const IMStoredMessage &m : _store->messages()) {
        if (excluded.count(m.id))
            continue;
        if (m.chatType == 1) {
            auto it = groupLast.find(m.receiver);
            // The comparison is exclusive: with a last id of 100, message 100 is skipped and 101
            // is returned.
            if (it == groupLast.end() || m.id <= it->second)
                continue;
            namedGroups.insert(m.receiver);
        } else {
            if (m.id <= userLast || !_store->concerns(m, user))
                continue;
            // For a direct message both ends are named, so the client gets user data for either
            // side. The set keeps each user to one entry however many messages mention them.
            named.insert({m.receiver, m.receiverRole});
        }
        named.insert({m.sender, m.senderRole});
        msgs->append(_store->messageJson(m));
    }
    auto users = sys::Array::create();
    for (const IMUserKey &key : named)
        users->append(_store->userJson(key, user));
    auto groupList = sys::Array::create();
    // The pointer can be dereferenced because these ids came through groupLast, which holds only
    // groups already found in the store.
    for (qint64 id : namedGroups)
        groupList->append(_store->groupJson(*_store->group(id), user));
    // The group chat on screen has been read up to now.
    const qint64 current = number(params, QStringLiteral("current_group_id"));
    if (current > 0) {
        const IMGroup *g = _store->group(current);
        if (g && g->member(user.first, user.second))
            _store->markGroupRead(user, current);
    }
    // Counted after the group on screen is marked read, so its number reflects that. Each group in
    // groupLast gets an entry, even when it has no new messages.
    auto unread = sys::Array::create();
    for (const auto &entry : groupLast) {
        unread->append(sys::Dictionary::create({{QStringLiteral("group_id"), entry.first},
            {QStringLiteral("num"), _store->unreadCount(user, entry.first)}}));
    }
    auto data = sys::Dictionary::create({
        {QStringLiteral("msgs"), msgs},
        {QStringLiteral("users"), users},
        {QStringLiteral("groups"), groupList},
        {QStringLiteral("unread_number"), unread},
    });
    // "info" names the first message of the group being chatted in, as a history page does.
    if (current > 0) {
        for (const IMStoredMessage &m : _store->messages()) {
            if (m.chatType == 1 && m.receiver == current) {
                data->set(QStringLiteral("info"),
                    sys::Dictionary::create({{QStringLiteral("fid"), m.id}}));
                break;
            }
        }
    }
    return ok(data);
}

}  // namespace platformserver

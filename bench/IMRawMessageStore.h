// The IM benchmarks' yardstick: received messages stored with raw prepared SQLite statements into
// the files and tables the IM store uses (IMMESSAGE in the message database, the text bodies in
// the mapper's default file, referenced as the mapper references them), one transaction per
// file and batch.
#pragma once

#include "im/core/IMMessage.h"
#include "im/core/IMMessageBody.h"

#include <QString>

#include <sqlite3.h>

// Writes each message as two rows over two SQLite connections, one per file. The constructor opens
// both files and prepares one insert statement for each, and insert() then reuses those statements
// for every message. The caller brackets a batch with begin() and commit(). Body and message are
// tied only by the body's rowid, which insert() puts into the message's reference text.
class IMRawMessageStore {
public:
    IMRawMessageStore(const QString &messagePath, const QString &bodyPath)
        : _messages(open(messagePath)), _bodies(open(bodyPath))
    {
        // Preparing compiles against the existing schema, so both tables must be there before this
        // object is made.
        sqlite3_prepare_v2(_bodies, "INSERT INTO IMTxtMessageBody (type,content) VALUES (?,?)", -1,
            &_insertBody, nullptr);
        sqlite3_prepare_v2(_messages,
            "INSERT INTO IMMESSAGE (msgId,sender,senderRole,receiver,receiverRole,ext,createAt,"
            "chat_t,msg_t,status,read,played,sign,conversationId,messageBody) "
            "VALUES (?,?,?,?,?,?,?,?,?,?,?,?,?,?,?)",
            -1, &_insertMessage, nullptr);
    }
    ~IMRawMessageStore()
    {
        // Statements are finalized before the connection they belong to is closed. A batch still
        // open at this point is rolled back.
        sqlite3_finalize(_insertBody);
        sqlite3_finalize(_insertMessage);
        sqlite3_close_v2(_messages);
        sqlite3_close_v2(_bodies);
    }
    // The object owns its handles; a copy would finalize and close them a second time.
    IMRawMessageStore(const IMRawMessageStore &) = delete;
    IMRawMessageStore &operator=(const IMRawMessageStore &) = delete;

    // Without an open transaction SQLite would commit after every single insert, and the figure
    // would mostly measure commits.
    void begin()
    {
        sqlite3_exec(_bodies, "BEGIN", nullptr, nullptr, nullptr);
        sqlite3_exec(_messages, "BEGIN", nullptr, nullptr, nullptr);
    }
    void commit()
    {
        sqlite3_exec(_messages, "COMMIT", nullptr, nullptr, nullptr);
        sqlite3_exec(_bodies, "COMMIT", nullptr, nullptr, nullptr);
    }
    // A text message and its body.
    void insert(const IMMessage &m, qint64 conversationId)
    {
        // The cast is unchecked: the message must carry a body, and it must be a text one.
        const auto &body = static_cast<const IMTxtMessageBody &>(*m.messageBody);
        sqlite3_bind_int64(_insertBody, 1, body.type);
        bindText(_insertBody, 2, body.content);
        // The body goes first because its rowid is needed below. After rowid 7, both places marked
        // %1 in the reference become 7.
        sqlite3_step(_insertBody);
        sqlite3_reset(_insertBody);
        // The same reference text the mapper writes for a nested record.
        const QString reference
            = QStringLiteral("{\"DB_Class\":\"IMTxtMessageBody\",\"DB_PKeyValue\":{"
                             "\"rowid\":\"%1\"},\"DB_RowId\":%1,\"DB_TableName\":"
                             "\"IMTxtMessageBody\",\"DB_Type\":\"DB_Type_Model\"}")
                  .arg(sqlite3_last_insert_rowid(_bodies));
        bindText(_insertMessage, 1, m.msgId);
        sqlite3_bind_int64(_insertMessage, 2, m.sender);
        sqlite3_bind_int64(_insertMessage, 3, m.senderRole);
        sqlite3_bind_int64(_insertMessage, 4, m.receiver);
        sqlite3_bind_int64(_insertMessage, 5, m.receiverRole);
        sqlite3_bind_null(_insertMessage, 6);
        sqlite3_bind_int64(_insertMessage, 7, m.createAt);
        sqlite3_bind_int64(_insertMessage, 8, m.chat_t);
        sqlite3_bind_int64(_insertMessage, 9, m.msg_t);
        sqlite3_bind_int64(_insertMessage, 10, m.status);
        sqlite3_bind_int64(_insertMessage, 11, m.read);
        sqlite3_bind_int64(_insertMessage, 12, m.played);
        bindText(_insertMessage, 13, m.sign());
        sqlite3_bind_int64(_insertMessage, 14, conversationId);
        bindText(_insertMessage, 15, reference);
        sqlite3_step(_insertMessage);
        // A stepped statement must be reset before it can be bound again. Reset keeps the old
        // values, so every parameter is bound anew for each message.
        sqlite3_reset(_insertMessage);
    }

private:
    static sqlite3 *open(const QString &path)
    {
        sqlite3 *db = nullptr;
        // Without the create flag, a missing file is not made here.
        sqlite3_open_v2(path.toUtf8().constData(), &db, SQLITE_OPEN_READWRITE, nullptr);
        sqlite3_exec(
            db, "PRAGMA journal_mode=WAL; PRAGMA synchronous=NORMAL;", nullptr, nullptr, nullptr);
        return db;
    }
    static void bindText(sqlite3_stmt *stmt, int index, const QString &text)
    {
        const QByteArray utf8 = text.toUtf8();
        // SQLite takes its own copy, since utf8 is gone when this returns, before the statement is
        // stepped. A null QString is stored as empty text, not as NULL.
        sqlite3_bind_text(stmt, index, utf8.constData(), int(utf8.size()), SQLITE_TRANSIENT);
    }

    sqlite3 *_messages = nullptr;
    sqlite3 *_bodies = nullptr;
    sqlite3_stmt *_insertBody = nullptr;
    sqlite3_stmt *_insertMessage = nullptr;
};

// JSON text to and from sys::Value: simdjson reads the text and the value tree is built from its
// tape (a text it refuses goes through RapidJSON's tokenizer, which names the fault and its
// offset), and a writer with a deterministic key order.
#pragma once

#include "sys/Value.h"

#include <QByteArray>
#include <QString>

namespace sys::Json {

struct ReadOptions {
    // Dictionaries and arrays stay editable; otherwise every container is frozen.
    bool mutableContainers = false;
    // A bare string, number, boolean or null at the top level is accepted.
    bool allowFragments = false;
};

// Parses UTF-8 JSON (a leading byte-order mark is skipped). Integers keep all 64 bits; an
// unsigned integer beyond the signed range becomes a double. On bad input answers nil and, when
// `error` is given, a message with the byte offset of the fault.
Value parse(const QByteArray &json, const ReadOptions &options = {}, QString *error = nullptr);

struct WriteOptions {
    // Two-space indentation and "key" : value, one member a line.
    bool pretty = false;
};

// Writes a value tree as UTF-8 JSON with keys in sorted order. A top-level scalar is written as
// a fragment. Non-finite numbers, bytes, dates, objects and nil are refused: the answer is empty
// and `error` says what and where.
QByteArray serialize(
    const Value &value, const WriteOptions &options = {}, QString *error = nullptr);

}  // namespace sys::Json

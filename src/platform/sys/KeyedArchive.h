// Keyed archive: a versioned binary form of value trees, model objects included through a class
// registry, for caches and drafts that outlive the process.
#pragma once

#include "sys/Value.h"

#include <QByteArray>
#include <QString>

#include <functional>

namespace sys::KeyedArchive {

// Turns an object into a plain value tree (usually a dictionary keyed by property name); the
// tree may hold further objects.
using Encoder = std::function<Value(const Object &)>;
// Rebuilds an object from what its encoder produced; nullptr when the value does not fit.
using Decoder = std::function<ObjectPtr(const Value &)>;

// Makes objects whose className() is `className` archivable. A later registration of the same
// name replaces the earlier one. Thread-safe.
void registerClass(const QString &className, Encoder encode, Decoder decode);
bool isClassRegistered(const QString &className);
// Forgets a class: its objects can no longer be archived and read back as nil.
void unregisterClass(const QString &className);

// Archives a tree. Containers keep their mutable flag, and a container or object reached twice
// is stored once and comes back shared. Nil, cycles and objects of unregistered classes are
// refused: the answer is empty and `error` says what and where.
QByteArray archive(const Value &root, QString *error = nullptr);

// Reads an archive back. Truncated, corrupt or foreign input gives nil and an error. An object
// of a class not registered here (or that its decoder refuses) reads as nil: a dictionary
// loses that key and an array that element, and the rest of the tree is kept.
Value unarchive(const QByteArray &bytes, QString *error = nullptr);

// File forms; the write replaces the file in one step, so a failure keeps the old file.
bool archiveToFile(const QString &path, const Value &root, QString *error = nullptr);
Value unarchiveFile(const QString &path, QString *error = nullptr);

}  // namespace sys::KeyedArchive

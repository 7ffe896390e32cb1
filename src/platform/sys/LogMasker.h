// Process-wide list of secrets and sensitive keys that the logger masks before any sink.
#pragma once

#include <QString>
#include <QStringList>

namespace sys::LogMasker {

// What replaces every masked secret or value.
inline constexpr char16_t kMask[] = u"******";

// A token or password: every occurrence (also in its percent-encoded form) becomes the mask.
// Empty values are ignored. Secrets are counted, so two owners adding the same secret keep it
// until both removed it.
void addSecret(const QString &value);
void removeSecret(const QString &value);
void removeAllSecrets();

// Keys whose values are masked in "key=value", "key: value", "key = value;" and
// "\"key\":\"value\"" (also inside escaped JSON), case-insensitively. A key matches also at
// the end of a longer name after a non-letter ("oauth_token"), never inside a word ("monkey").
QStringList defaultKeys();  // password, passwd, pwd, token, auth_token, authToken, secret, key
QStringList keys();
void setKeys(const QStringList &keys);

// The text as sinks may see it.
QString mask(const QString &text);

}  // namespace sys::LogMasker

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
// the end of a longer name after "_", "-" or "." ("oauth_token", "\"im_token\""), never inside
// a word ("monkey", "imToken"). A key written with a trailing "=" ("code=") is masked only in
// the "key=value" of queries and forms, where verification codes travel; as a JSON or
// "key: value" name (a reply's result code) it stays readable.
// password, passwd, pwd, token, auth_token, authToken, secret, key, verifyCode, code=, idCard,
// schLicense, bizLicense, owner_id, card_num, cvv
QStringList defaultKeys();
QStringList keys();
void setKeys(const QStringList &keys);

// The text as sinks may see it.
QString mask(const QString &text);

}  // namespace sys::LogMasker

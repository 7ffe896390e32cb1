// The signature of a payment API request: an MD5 over the signed path, every body field and the
// pay token, and a second MD5 with the application key. The intermediate texts hold the pay
// token and every body value (passwords, card numbers), so they are never logged.
#pragma once

#include "sys/Value.h"

#include <QString>

class ZQPApiSignature {
public:
    // The field that carries the signed path; it enters only the signature, never the body.
    static constexpr const char *kPayUrlKey = "pay_url";

    // md5hex(md5hex("token=<pay token>,values=<values text>") + "," + application key), with
    // the pay token and the key of the module's account and registration.
    static QString signatureWithUrl(const QString &url, const sys::DictionaryPtr &params);
    static QString signatureWithUrl(const QString &url, const sys::DictionaryPtr &params,
        const QString &payToken, const QString &appKey);

    // The URL's path without its first "/" for an http(s) URL (no query), else the text itself.
    static QString signedPath(const QString &url);
    // "key#value" for the body and "pay_url", in code-unit order of the keys, joined by ",";
    // every value is its wire text, percent-encoded but for letters, digits and "-._~".
    static QString valuesTextWithUrl(const QString &url, const sys::DictionaryPtr &params);

    // The text a body value travels as, which is also the text it is signed as: a string as it
    // is, an integer in decimal digits, a boolean 0 or 1, a real number in its shortest decimal
    // text that reads back to the same double (never an exponent), a container as compact
    // JSON. Amounts travel as the text of sys::Decimal::toString(). Nil and null: a null text.
    static QString wireText(const sys::Value &value);
    // The body as the wire texts of its values; nil and null fields are left out.
    static sys::DictionaryPtr wireParams(const sys::DictionaryPtr &params);
};

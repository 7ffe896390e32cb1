// A URL split into scheme, host, path and the list of values of each query key.
#pragma once

#include "sys/Value.h"

#include <QString>

class ZQUrl {
public:
    // Sizes of the fixed buffers these pieces were once read into. Pieces longer than these are
    // kept whole: nothing is cut, since a cut value would be sent as a different one.
    static constexpr int kSchemeBytes = 31;
    static constexpr int kHostBytes = 127;
    static constexpr int kPathBytes = 127;
    static constexpr int kKeyBytes = 127;
    static constexpr int kValueBytes = 255;

    // Nil for an empty text or one without "://". The host ends at the first "/" or "?"; the
    // path (without its "/") runs to the "?" and is set only when not empty; the query goes
    // through analyizeUrlParameters.
    static std::shared_ptr<ZQUrl> parse(const QString &url);
    // A query without its "?": one leading "&" skipped, then "key=value" pairs up to each "&",
    // every key collecting the list of its values (texts as written). Nil for a null or empty
    // query; a query without "=" gives an empty dictionary; a last part without "=" ends it.
    static sys::DictionaryPtr analyizeUrlParameters(const char *query);

    QString procotol() const { return _procotol; }
    QString host() const { return _host; }
    QString path() const { return _path; }
    sys::DictionaryPtr parameters() const { return _parameters; }

    // "%@ %@ %@ %@" of the four fields.
    QString description() const;

private:
    QString _procotol;
    QString _host;
    QString _path;
    sys::DictionaryPtr _parameters;
};

// A raw client of the local payment host: form POSTs signed as the payment module signs them
// (or not, when a test says so), for calls the module would never send.
#pragma once

#include "server/pay/PaySignature.h"
#include "support/PaySignatureVectors.h"
#include "sys/Crypto.h"
#include "sys/Json.h"

#include <QDateTime>
#include <QList>
#include <QPair>
#include <QString>

#include <gtest/gtest.h>
#include <httplib.h>

namespace paytest {

struct PayCall {
    QString path;
    QList<QPair<QString, QString>> fields;
    QString payToken;
    QString third;  // the obxthird header
    bool badSignature = false;
};

class RawPayClient {
public:
    RawPayClient(quint16 port, const QString &caFile) : _port(port), _caFile(caFile) { }

    sys::Value send(const PayCall &call) const
    {
        QString signature = platformserver::paySignature(
            call.path, call.fields, call.payToken, testsupport::kPayVectorAppKey);
        if (call.badSignature)
            signature.back() = signature.back() == u'0' ? u'1' : u'0';
        httplib::Headers headers = {
            {"obxsign", signature.toStdString()},
            {"obxthird", call.third.toStdString()},
            {"obxapptype", "4"},
        };
        if (!call.payToken.isEmpty())
            headers.emplace("obxtoken", call.payToken.toStdString());
        httplib::Params form;
        for (const auto &[key, value] : call.fields)
            form.emplace(key.toStdString(), value.toStdString());
        httplib::SSLClient client("127.0.0.1", _port);
        client.set_ca_cert_path(_caFile.toStdString().c_str());
        client.enable_server_certificate_verification(true);
        const auto result = client.Post(("/" + call.path).toStdString().c_str(), headers, form);
        return result ? sys::Json::parse(QByteArray::fromStdString(result->body)) : sys::Value();
    }

    static QString now(qint64 offset = 0)
    {
        return QString::number(QDateTime::currentSecsSinceEpoch() + offset);
    }
    static QString md5(const QString &text) { return sys::Crypto::md5Hex(text.toUtf8()); }

    static PayCall loginCall(const QString &appToken, qint64 timeOffset = 0)
    {
        return {"auth/login",
            {{"third_token", appToken}, {"app_type", "4"}, {"obxtime", now(timeOffset)}}, "",
            md5(appToken)};
    }

    // The pay token of the app sign-in's payment login.
    QString login(const QString &appToken) const
    {
        const sys::Value answer = send(loginCall(appToken));
        EXPECT_EQ(answer["code"].toInt(-1), 0) << qPrintable(answer["msg"].toString());
        return answer["data"]["token"].toString();
    }

    // A path of the payment session of `appToken`, with the time field added.
    sys::Value call(const QString &appToken, const QString &payToken, const QString &path,
        QList<QPair<QString, QString>> fields = {}) const
    {
        fields.append({QStringLiteral("obxtime"), now()});
        return send({path, fields, payToken, md5(appToken)});
    }

private:
    quint16 _port;
    QString _caFile;
};

}  // namespace paytest

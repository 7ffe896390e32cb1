// Golden vectors of the payment API's request signature, worked out apart from both sides'
// code: the payment module signs them and the local payment host checks them alike. The
// fields are wire texts (what the body carries); the key is the test deployment's payAppKey.
#pragma once

#include <QList>
#include <QPair>
#include <QString>

#include <vector>

namespace testsupport {

inline const QString kPayVectorAppKey = QStringLiteral("Pq7Lm2Xv9Rt4Kw8N");

struct PaySignatureVector {
    const char *name;
    QString url;
    QString payToken;
    QList<QPair<QString, QString>> fields;
    QString values;  // the sorted, encoded "key#value" text
    QString signature;
};

inline const std::vector<PaySignatureVector> &paySignatureVectors()
{
    static const std::vector<PaySignatureVector> vectors = {
        {"an amount, the sandbox flag and the slash of the path",
            QStringLiteral("https://127.0.0.1:8443/pay/thirdPay"), QString(""),
            {{"money", "1.00"}, {"is_sandbox", "0"}, {"obxtime", "1700000000"}},
            QStringLiteral("is_sandbox#0,money#1.00,obxtime#1700000000,pay_url#pay%2FthirdPay"),
            QStringLiteral("a6eeec4dbe2a1badb138711561c45c32")},
        {"a space and a Chinese character",
            QStringLiteral("https://127.0.0.1:8443/order/orderInfo"),
            QStringLiteral("5f2b9c0e7a41d3"),
            {{"remark", "a b"}, {"name", QStringLiteral("张三")}, {"obxtime", "1700000001"}},
            QStringLiteral("name#%E5%BC%A0%E4%B8%89,obxtime#1700000001,pay_url#order%2ForderInfo,"
                           "remark#a%20b"),
            QStringLiteral("dd72458343d138cabe5f910fc82ff284")},
        {"code-unit key order, reserved characters, no query in the path",
            QStringLiteral("https://127.0.0.1:8443/pay/bindCard?x=1"),
            QStringLiteral("5f2b9c0e7a41d3"),
            {{"a", "1+1=2&x"}, {"Zeta", "!*'();:@$,/?%#[]"}, {"_x", "~-._"}},
            QStringLiteral("Zeta#%21%2A%27%28%29%3B%3A%40%24%2C%2F%3F%25%23%5B%5D,_x#~-._,"
                           "a#1%2B1%3D2%26x,pay_url#pay%2FbindCard"),
            QStringLiteral("9838efb7df15e9503f9e6fdf3106cfd0")},
        {"real coordinates", QStringLiteral("https://127.0.0.1:8443/auth/login"), QString(""),
            {{"obxlat", "39.9042"}, {"obxlng", "116.407396"}, {"third_token", "abc"},
                {"app_type", "4"}},
            QStringLiteral("app_type#4,obxlat#39.9042,obxlng#116.407396,pay_url#auth%2Flogin,"
                           "third_token#abc"),
            QStringLiteral("b06749586da9ecaf6bdca22fda2fd6ff")},
    };
    return vectors;
}

}  // namespace testsupport

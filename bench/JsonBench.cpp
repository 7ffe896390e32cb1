// Parse speed of a ~1 MB API reply: sys::Json::parse next to QJsonDocument.
#include "sys/Json.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QRandomGenerator>

#include <benchmark/benchmark.h>

namespace {

// A list page as the server sends it: an envelope, then objects with ids, Chinese texts,
// prices, flags, nulls and nested arrays.
QByteArray makeReply()
{
    static const char *const kNames[] = {"张伟", "王芳", "李娜", "刘强", "陈静", "杨洋"};
    static const char *const kCourses[]
        = {"少儿英语启蒙班", "钢琴一对一", "高中数学提高班", "书法与国画", "Python 编程入门"};
    QRandomGenerator rng(42);
    QByteArray out = R"({"code":0,"msg":"成功","data":{"next_cursor":"2","list":[)";
    int i = 0;
    while (out.size() < 1024 * 1024) {
        if (i > 0)
            out += ',';
        const qint64 id = 9007199254740000LL + i;
        out += QStringLiteral(
            R"({"id":%1,"student_id":%2,"name":"%3","course":"%4","price":%5,"paid":%6,)"
            R"("remark":"报名备注：周末上课，请提前十分钟到达 \u2014 thanks","avatar":null,)"
            R"("created":%7,"tags":["试听","续费",%8],"lessons":[{"no":1,"len":45,)"
            R"("teacher":{"id":%9,"name":"%10"}},{"no":2,"len":60,"teacher":null}]})")
                   .arg(id)
                   .arg(rng.bounded(1000000))
                   .arg(QString::fromUtf8(kNames[i % 6]))
                   .arg(QString::fromUtf8(kCourses[i % 5]))
                   .arg(rng.bounded(100000) / 100.0)
                   .arg(i % 3 ? QStringLiteral("true") : QStringLiteral("false"))
                   .arg(1767225600 + i * 37)
                   .arg(i)
                   .arg(rng.bounded(5000))
                   .arg(QString::fromUtf8(kNames[(i + 1) % 6]))
                   .toUtf8();
        ++i;
    }
    out += "]}}";
    return out;
}

const QByteArray &reply()
{
    static const QByteArray bytes = makeReply();
    return bytes;
}

void parseSysJson(benchmark::State &state, bool mutableContainers)
{
    const QByteArray &bytes = reply();
    for (auto _ : state) {
        sys::Value v = sys::Json::parse(bytes, {.mutableContainers = mutableContainers});
        benchmark::DoNotOptimize(v);
        if (v.isNil())
            state.SkipWithError("parse failed");
    }
    state.SetBytesProcessed(qint64(state.iterations()) * bytes.size());
}

void BM_SysJsonParseFrozen(benchmark::State &state)
{
    parseSysJson(state, false);
}

void BM_SysJsonParseMutable(benchmark::State &state)
{
    parseSysJson(state, true);
}

void BM_QJsonDocumentParse(benchmark::State &state)
{
    const QByteArray &bytes = reply();
    for (auto _ : state) {
        QJsonParseError error;
        QJsonDocument doc = QJsonDocument::fromJson(bytes, &error);
        benchmark::DoNotOptimize(doc);
        if (error.error != QJsonParseError::NoError)
            state.SkipWithError("parse failed");
    }
    state.SetBytesProcessed(qint64(state.iterations()) * bytes.size());
}

// QJsonDocument parses lazily into its binary form; walking to a QVariant is the fair
// comparison with a tree of values.
void BM_QJsonDocumentToVariant(benchmark::State &state)
{
    const QByteArray &bytes = reply();
    for (auto _ : state) {
        QVariant v = QJsonDocument::fromJson(bytes).object().toVariantMap();
        benchmark::DoNotOptimize(v);
    }
    state.SetBytesProcessed(qint64(state.iterations()) * bytes.size());
}

void BM_SysJsonSerialize(benchmark::State &state)
{
    const sys::Value v = sys::Json::parse(reply());
    qint64 written = 0;
    for (auto _ : state) {
        QByteArray out = sys::Json::serialize(v);
        written += out.size();
        benchmark::DoNotOptimize(out);
    }
    state.SetBytesProcessed(written);
}

}  // namespace

BENCHMARK(BM_SysJsonParseFrozen)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SysJsonParseMutable)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_QJsonDocumentParse)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_QJsonDocumentToVariant)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SysJsonSerialize)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();

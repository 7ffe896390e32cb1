// A ~1 MB API reply, in one run on the same bytes: sys::Json::parse next to QJsonDocument,
// RapidJSON's own DOM and simdjson's DOM (the reader underneath ours), writing it back, reading
// every field of it, and lookups in a dictionary of a few hundred keys next to the std::map the
// values used to be stored in. Every contender builds and tears down its whole tree in each
// iteration. The ratios are printed at the end with their goals; run with
// --benchmark_repetitions=9 --benchmark_enable_random_interleaving=true.
#include "bench/BenchRatios.h"
#include "sys/Json.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRandomGenerator>

#include <benchmark/benchmark.h>
#include <rapidjson/document.h>
#include <simdjson.h>

#include <malloc.h>
#include <map>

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

void BM_RapidJsonDom(benchmark::State &state)
{
    const QByteArray &bytes = reply();
    for (auto _ : state) {
        rapidjson::Document doc;
        doc.Parse<rapidjson::kParseValidateEncodingFlag>(bytes.constData(), size_t(bytes.size()));
        benchmark::DoNotOptimize(doc);
        if (doc.HasParseError())
            state.SkipWithError("parse failed");
    }
    state.SetBytesProcessed(qint64(state.iterations()) * bytes.size());
}

// simdjson's own document with a parser kept between runs, as ours keeps one per thread.
void BM_SimdjsonDom(benchmark::State &state)
{
    const QByteArray &bytes = reply();
    simdjson::dom::parser parser;
    for (auto _ : state) {
        simdjson::dom::element doc;
        if (parser.parse(bytes.constData(), size_t(bytes.size()), true).get(doc))
            state.SkipWithError("parse failed");
        benchmark::DoNotOptimize(doc);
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

void BM_QJsonDocumentSerialize(benchmark::State &state)
{
    const QJsonDocument doc = QJsonDocument::fromJson(reply());
    qint64 written = 0;
    for (auto _ : state) {
        QByteArray out = doc.toJson(QJsonDocument::Compact);
        written += out.size();
        benchmark::DoNotOptimize(out);
    }
    state.SetBytesProcessed(written);
}

// Every field of every list item read through key lookups, as a list screen's models do.
void BM_SysJsonReadEveryField(benchmark::State &state)
{
    const sys::Value root = sys::Json::parse(reply());
    const QString kId = QStringLiteral("id"), kStudent = QStringLiteral("student_id"),
                  kName = QStringLiteral("name"), kCourse = QStringLiteral("course"),
                  kPrice = QStringLiteral("price"), kPaid = QStringLiteral("paid"),
                  kRemark = QStringLiteral("remark"), kAvatar = QStringLiteral("avatar"),
                  kCreated = QStringLiteral("created"), kTags = QStringLiteral("tags"),
                  kLessons = QStringLiteral("lessons"), kNo = QStringLiteral("no"),
                  kLen = QStringLiteral("len"), kTeacher = QStringLiteral("teacher");
    for (auto _ : state) {
        qint64 sum = 0;
        const auto list = root["data"]["list"].array();
        for (const sys::Value &item : list->items()) {
            sum += item[kId].toInt() + item[kStudent].toInt() + item[kName].toString().size()
                + item[kCourse].toString().size() + qint64(item[kPrice].toDouble())
                + item[kPaid].toBool() + item[kRemark].toString().size() + item[kAvatar].isNothing()
                + item[kCreated].toInt() + item[kTags].array()->count();
            for (const sys::Value &lesson : item[kLessons].array()->items())
                sum += lesson[kNo].toInt() + lesson[kLen].toInt() + lesson[kTeacher][kId].toInt()
                    + lesson[kTeacher][kName].toString().size();
        }
        benchmark::DoNotOptimize(sum);
    }
}

void BM_QJsonDocumentReadEveryField(benchmark::State &state)
{
    const QJsonDocument doc = QJsonDocument::fromJson(reply());
    const QString kId = QStringLiteral("id"), kStudent = QStringLiteral("student_id"),
                  kName = QStringLiteral("name"), kCourse = QStringLiteral("course"),
                  kPrice = QStringLiteral("price"), kPaid = QStringLiteral("paid"),
                  kRemark = QStringLiteral("remark"), kAvatar = QStringLiteral("avatar"),
                  kCreated = QStringLiteral("created"), kTags = QStringLiteral("tags"),
                  kLessons = QStringLiteral("lessons"), kNo = QStringLiteral("no"),
                  kLen = QStringLiteral("len"), kTeacher = QStringLiteral("teacher");
    for (auto _ : state) {
        qint64 sum = 0;
        const QJsonArray list
            = doc.object()[QStringLiteral("data")][QStringLiteral("list")].toArray();
        for (const QJsonValue &v : list) {
            const QJsonObject item = v.toObject();
            sum += item[kId].toInteger() + item[kStudent].toInteger()
                + item[kName].toString().size() + item[kCourse].toString().size()
                + qint64(item[kPrice].toDouble()) + item[kPaid].toBool()
                + item[kRemark].toString().size() + item[kAvatar].isNull()
                + item[kCreated].toInteger() + item[kTags].toArray().size();
            for (const QJsonValue &l : item[kLessons].toArray()) {
                const QJsonObject lesson = l.toObject();
                sum += lesson[kNo].toInteger() + lesson[kLen].toInteger()
                    + lesson[kTeacher][kId].toInteger() + lesson[kTeacher][kName].toString().size();
            }
        }
        benchmark::DoNotOptimize(sum);
    }
}

// A dictionary of a few hundred keys (a settings or lookup table), every key looked up.
constexpr int kWideKeys = 300;

QStringList wideKeys()
{
    QStringList keys;
    for (int i = 0; i < kWideKeys; ++i)
        keys << QStringLiteral("field_%1_%2").arg((i * 7919) % kWideKeys).arg(i % 13);
    return keys;
}

void BM_WideDictionaryLookup(benchmark::State &state)
{
    const QStringList keys = wideKeys();
    auto dict = sys::Dictionary::create();
    for (int i = 0; i < keys.size(); ++i)
        dict->set(keys[i], i);
    for (auto _ : state) {
        qint64 sum = 0;
        for (const QString &k : keys)
            sum += dict->value(k).toInt();
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(qint64(state.iterations()) * kWideKeys);
}

// The same lookups in the node-based map the values used before.
void BM_WideStdMapLookup(benchmark::State &state)
{
    const QStringList keys = wideKeys();
    std::map<QString, sys::Value> map;
    for (int i = 0; i < keys.size(); ++i)
        map.insert_or_assign(keys[i], sys::Value(i));
    for (auto _ : state) {
        qint64 sum = 0;
        for (const QString &k : keys) {
            // As the old Dictionary::value did: a copy of the value, nil when absent.
            auto it = map.find(k);
            const sys::Value v = it == map.end() ? sys::Value() : it->second;
            sum += v.toInt();
        }
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(qint64(state.iterations()) * kWideKeys);
}

}  // namespace

BENCHMARK(BM_SysJsonParseFrozen)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SysJsonParseMutable)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_QJsonDocumentParse)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RapidJsonDom)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SimdjsonDom)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SysJsonSerialize)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_QJsonDocumentSerialize)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SysJsonReadEveryField)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_QJsonDocumentReadEveryField)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WideDictionaryLookup)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_WideStdMapLookup)->Unit(benchmark::kMicrosecond);

int main(int argc, char **argv)
{
    // glibc hands freed memory back to the system by thresholds that move with the program's
    // history (the top of the heap is trimmed, large blocks are unmapped), so a contender's time
    // swung tenfold with the state the one before it left: every page it allocated could be a
    // fresh page fault again. The thresholds are fixed here, the same for every contender, and
    // each parses once before anything is timed.
    mallopt(M_MMAP_THRESHOLD, 32 << 20);
    mallopt(M_TRIM_THRESHOLD, 256 << 20);
    mallopt(M_TOP_PAD, 16 << 20);
    const QByteArray &bytes = reply();
    {
        const sys::Value warm = sys::Json::parse(bytes);
        const QJsonDocument qt = QJsonDocument::fromJson(bytes);
        rapidjson::Document rapid;
        rapid.Parse<rapidjson::kParseValidateEncodingFlag>(bytes.constData(), size_t(bytes.size()));
        simdjson::dom::parser parser;
        simdjson::dom::element element;
        if (warm.isNil() || qt.isNull() || rapid.HasParseError()
            || parser.parse(bytes.constData(), size_t(bytes.size()), true).get(element))
            return 1;
    }
    // Goals: parsing into values at most twice RapidJSON's DOM, and at least twice as fast as
    // QJsonDocument.
    using Clock = benchratios::Ratio::Clock;
    using Kind = benchratios::Goal::Kind;
    return benchratios::run(argc, argv,
        {
            {"parse into values (frozen) / RapidJSON DOM", "BM_SysJsonParseFrozen",
                "BM_RapidJsonDom", Clock::Cpu, false, {Kind::AtMost, 2.0}},
            {"parse into values (mutable) / RapidJSON DOM", "BM_SysJsonParseMutable",
                "BM_RapidJsonDom", Clock::Cpu, false, {Kind::AtMost, 2.0}},
            {"parse into values (frozen) / QJsonDocument", "BM_SysJsonParseFrozen",
                "BM_QJsonDocumentParse", Clock::Cpu, false, {Kind::AtMost, 0.5}},
            {"parse into values (frozen) / simdjson DOM alone", "BM_SysJsonParseFrozen",
                "BM_SimdjsonDom"},
            {"write / QJsonDocument", "BM_SysJsonSerialize", "BM_QJsonDocumentSerialize"},
            {"read every field / QJsonDocument", "BM_SysJsonReadEveryField",
                "BM_QJsonDocumentReadEveryField"},
            {"wide dictionary lookups / std::map", "BM_WideDictionaryLookup",
                "BM_WideStdMapLookup"},
        });
}

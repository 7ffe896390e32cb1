// The shell's reminder answer ("service/remind.do", kept in the cache and read again at each
// start): any JSON maps to the reminder model or to nothing without a crash, the same twice;
// the platform-rule row is always one row of texts (empty where the answer has none) that
// opens the web page.
#include "fuzz/FuzzSupport.h"
#include "shell/SyncModel.h"
#include "sys/Json.h"
#include "sys/JsonAdapter.h"

#include <QCoreApplication>

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    new QCoreApplication(*argc, *argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const sys::Value json
        = sys::Json::parse(fuzzsupport::bytes(data, size), {.allowFragments = true});
    const std::shared_ptr<SyncModel> model
        = sys::JsonAdapter::standard()->modelOfClass<SyncModel>(json);
    const std::shared_ptr<SyncModel> again
        = sys::JsonAdapter::standard()->modelOfClass<SyncModel>(json);
    FUZZ_CHECK(bool(model) == bool(again));
    if (!model)
        return 0;
    FUZZ_CHECK(json.isDictionary());
    FUZZ_CHECK(model->isEqualTo(*again));
    const sys::ArrayPtr rows = model->platfromRulePlistItem();
    FUZZ_CHECK(rows && rows->count() == 1);
    const sys::DictionaryPtr row = rows->at(0).dictionary();
    FUZZ_CHECK(row);
    for (const char *key : {"title", "detailText", "url"})
        FUZZ_CHECK(row->value(QString::fromLatin1(key)).isString());
    FUZZ_CHECK(row->value(QStringLiteral("secondVC")).toString()
        == QLatin1String("WebPageViewController"));
    return 0;
}

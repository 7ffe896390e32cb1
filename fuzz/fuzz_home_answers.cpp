// The home tab's readers of outside answers: any data reads without a crash, the banners (the
// JSON text inside "result") never outnumber the objects of their list and read the same twice,
// and the figures map from any object.
#include "fuzz/FuzzSupport.h"
#include "home/HomeBaseModel.h"
#include "home/HomeViewModel.h"
#include "sys/Json.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray bytes = fuzzsupport::bytes(data, size);
    // As the banner answer's text, and as a whole answer's data.
    const sys::Value asText
        = sys::Value(sys::Dictionary::create({{"result", QString::fromUtf8(bytes)}}));
    const BannerModelList first = HomeViewModel::bannersFromAnswer(asText);
    const BannerModelList second = HomeViewModel::bannersFromAnswer(asText);
    FUZZ_CHECK(first.size() == second.size());
    // The reader gets the text as decoded (bad UTF-8 replaced), so the count comes from that too.
    const sys::Value decoded = sys::Json::parse(QString::fromUtf8(bytes).toUtf8());
    const QString position = QString::number(HomeViewModel::kBannerAdPosition);
    const sys::ArrayPtr list = decoded["data"][position].array();
    FUZZ_CHECK(first.size() <= (list ? list->count() : 0));
    for (qsizetype i = 0; i < first.size(); ++i)
        FUZZ_CHECK(first.at(i)->imgUrl() == second.at(i)->imgUrl());

    const sys::Value json = sys::Json::parse(bytes, {.allowFragments = true});
    HomeViewModel::bannersFromAnswer(json);
    const HomeBaseModelPtr figures = HomeBaseModel::fromData(json);
    FUZZ_CHECK(!figures || json.isDictionary());
    if (figures && figures->broadcast()) {
        for (const BroadcastModelPtr &item : *figures->broadcast())
            FUZZ_CHECK(item != nullptr);
    }
    return 0;
}

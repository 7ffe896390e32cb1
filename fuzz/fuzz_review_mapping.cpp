// The review list's mapping: any JSON maps without a crash, one review for each object of the
// array, the same twice, with no more photos or follow-ups than the JSON holds, and the local
// reply adds exactly one entry.
#include "fuzz/FuzzSupport.h"
#include "institution/CommentModel.h"
#include "sys/Json.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const sys::Value json
        = sys::Json::parse(fuzzsupport::bytes(data, size), {.allowFragments = true});
    const auto first = CommentModel::initWithNSArrayDic(json);
    const auto second = CommentModel::initWithNSArrayDic(json);
    FUZZ_CHECK(bool(first) == json.isArray());
    FUZZ_CHECK(bool(first) == bool(second));
    if (!first)
        return 0;
    FUZZ_CHECK(first->size() == fuzzsupport::objectsIn(json));
    FUZZ_CHECK(first->size() == second->size());
    qsizetype index = 0;
    for (const sys::Value &item : json.array()->items()) {
        if (!item.isDictionary())
            continue;
        const CommentModelPtr review = first->at(index);
        FUZZ_CHECK(review && review->isEqualTo(*second->at(index)));
        ++index;
        const sys::ArrayPtr photos = item["photo_list"].array();
        FUZZ_CHECK(review->photoUrls().size() <= (photos ? photos->count() : 0));
        FUZZ_CHECK(review->additional.size() <= fuzzsupport::objectsIn(item["additional"]));
        for (const AdditionalModelPtr &entry : review->additional)
            FUZZ_CHECK(entry);
        const qsizetype before = review->additional.size();
        review->addInstitutionReply(review->info);
        FUZZ_CHECK(review->additional.size() == before + 1 && !review->if_can_reply);
    }
    return 0;
}

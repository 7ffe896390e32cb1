// The server's reading of a sign-up's course lines (JSON text from the app's form, and the total
// beside it): any input is refused with a reason or accepted with lines whose amounts add up to
// the total kept, and an accepted input reads the same again.
#include "fuzz/FuzzSupport.h"
#include "server/core/SignUpFormRoutes.h"

namespace {

sys::DictionaryPtr fuzzSignUpCourse(const QString &number)
{
    if (number == u"A")
        return sys::Dictionary::create({{"originPrice", 99.9}, {"courseName", "甲"}});
    if (number == u"B")
        return sys::Dictionary::create({{"originPrice", "9223372036.854775"}});
    if (number == u"C")
        return sys::Dictionary::create({{"originPrice", "abc"}});
    return nullptr;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    // The first line is the total, the rest the course lines.
    const QByteArray input = fuzzsupport::bytes(data, size);
    const qsizetype split = input.indexOf('\n');
    const QString total = QString::fromUtf8(split < 0 ? QByteArray() : input.left(split));
    const QByteArray lines = split < 0 ? input : input.mid(split + 1);
    const platformserver::SignUpCourseCheck check
        = platformserver::checkSignUpCourses(lines, total, &fuzzSignUpCourse);
    if (!check.refusal.isEmpty())
        return 0;
    FUZZ_CHECK(check.lines && !check.lines->isEmpty());
    sys::Decimal sum;
    for (const sys::Value &line : check.lines->items()) {
        const std::optional<sys::Decimal> amount = sys::Decimal::fromValue(line["payPrice"]);
        FUZZ_CHECK(amount && !amount->isNegative());
        const std::optional<sys::Decimal> next = sum.add(*amount);
        FUZZ_CHECK(next);
        sum = *next;
    }
    FUZZ_CHECK(sum == check.total);
    const platformserver::SignUpCourseCheck again
        = platformserver::checkSignUpCourses(lines, total, &fuzzSignUpCourse);
    FUZZ_CHECK(again.refusal.isEmpty() && again.total == check.total);
    return 0;
}

// The review summary header: the figures as the server sends them and the three rating bars.
#include "institution/CustomProgressView.h"
#include "institution/InstitutionTestSupport.h"
#include "institution/StarRateIProgressView.h"
#include "institution/ZQCommentHeaderView.h"
#include "sys/Json.h"
#include "ui/Label.h"
#include "ui/Window.h"

namespace {

using institutiontest::InstitutionFixture;

// Adds nothing to the common fixture; it gives these tests a suite name of their own.
class ReviewHeaderTest : public InstitutionFixture { };

TEST_F(ReviewHeaderTest, ShowsTheFiguresAsSentAndEachBarsShareOfTheTotal)
{
    auto *header = new ZQCommentHeaderView(ui::Rect(0, 0, 375, ZQCommentHeaderView::kHeight));
    window->addSubview(header);
    EXPECT_EQ(header->good()->tag(), 10);
    EXPECT_EQ(header->mid()->tag(), 12);
    EXPECT_EQ(header->bad()->tag(), 13);
    EXPECT_EQ(header->good()->frame(), ui::Rect(35, 70, 305, 20));
    EXPECT_EQ(header->bad()->frame(), ui::Rect(35, 120, 305, 20));
    EXPECT_EQ(header->good()->countLabel()->text(), QStringLiteral("3432")) << "until data arrive";
    // A new header starts with sample figures and half-filled bars, so the checks after the update
    // cannot pass on blank starting values.
    EXPECT_DOUBLE_EQ(header->good()->progress()->progress(), 0.5);

    // The figures come in mixed forms on purpose: numbers, a rate with its percent sign and a
    // count sent as text. The bars divide by the total inside "face_type".
    header->updateInfoWith(sys::Json::parse(R"({"total": 128, "greate_rate": "96.5%",
        "total_score": 4.8, "face_type": {"total": 128, "great": 96, "middle": "24", "lower": 8}})")
                               .dictionary());
    EXPECT_EQ(header->allCount()->text(), QStringLiteral("128"));
    EXPECT_EQ(header->allRate()->text(), QStringLiteral("96.5%"));
    EXPECT_EQ(header->allScale()->text(), QStringLiteral("4.8"));
    // The shares are 96 / 128 = 0.75, 24 / 128 = 0.1875 and 8 / 128 = 0.0625.
    const struct {
        StarRateIProgressView *bar;
        const char *title;
        const char *count;
        double fraction;
    } rows[] = {
        {header->good(), "好评", "96条", 0.75},
        {header->mid(), "中评", "24条", 24.0 / 128},
        {header->bad(), "差评", "8条", 8.0 / 128},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.title);
        EXPECT_EQ(row.bar->deLabel()->text(), QString::fromUtf8(row.title));
        EXPECT_EQ(row.bar->countLabel()->text(), QString::fromUtf8(row.count));
        EXPECT_DOUBLE_EQ(row.bar->progress()->progress(), row.fraction);
    }
    screenshot(QStringLiteral("review_header_counts"));

    // Figures that give no usable share: a total of 0, which cannot be divided by, a count of 12
    // out of 10, and no data at all. The bars must then be empty, not overfull.
    const struct {
        const char *name;
        const char *addition;
        const char *rate;
    } empties[] = {
        {"total 0", R"({"greate_rate": 0.9, "face_type": {"total": 0, "great": 0, "middle": 3}})",
            "0.9"},
        {"more good than total", R"({"face_type": {"total": 10, "great": 12}})", ""},
        {"no addition", "null", ""},
    };
    for (const auto &e : empties) {
        SCOPED_TRACE(e.name);
        // The same header is used again, so what an earlier update filled in has to be cleared.
        header->updateInfoWith(sys::Json::parse(e.addition).dictionary());
        EXPECT_EQ(header->allRate()->text(), QString::fromUtf8(e.rate));
        for (StarRateIProgressView *bar : {header->good(), header->mid(), header->bad()})
            EXPECT_DOUBLE_EQ(bar->progress()->fillWidth(), 0);
    }
    // The last case had no data, so the count must be blank and not still 128.
    EXPECT_EQ(header->allCount()->text(), QString(""));
}

}  // namespace

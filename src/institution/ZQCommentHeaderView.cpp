/*
 * Lays out three figures in columns with three rating bars beneath, then fills them from the
 * server's dictionary. The constructor creates the subviews at positions computed from the width
 * it is given, and keeps pointers to the labels and bars that change. updateInfoWith only rewrites
 * their texts and fractions, so it can run repeatedly without adding views. The positions are not
 * computed again here, so the frame needs its final width at construction.
 */
#include "institution/ZQCommentHeaderView.h"

#include "framework/UIColorQMConstant.h"
#include "institution/StarRateIProgressView.h"
#include "sys/Format.h"
#include "ui/Font.h"
#include "ui/Label.h"

namespace {

const QString kHeaderPlaceholderCount = QStringLiteral("3432");

// "%@" of the value; absent and null read as "".
QString headerText(const sys::DictionaryPtr &dict, const QString &key)
{
    const sys::Value value = dict ? dict->value(key) : sys::Value();
    return value.isNothing() ? QStringLiteral("") : sys::format("%@", value);
}

// Without a dictionary the number is 0, so callers need no null check of their own.
double headerNumber(const sys::DictionaryPtr &dict, const QString &key)
{
    return dict ? dict->value(key).toDouble() : 0;
}

}  // namespace

ZQCommentHeaderView::ZQCommentHeaderView(const ui::Rect &frame, ui::View *superview)
    : ui::View(frame, superview)
{
    setupView();
}

void ZQCommentHeaderView::setupView()
{
    using namespace UIColorQMConstant;
    setBackgroundColor(ui::Color::whiteColor());
    const double w = width();
    // The 2 is for the two separators, each 1 wide. At width 320 a column is 106 wide and the
    // columns start at 0, 107 and 214, ending exactly at 320.
    const double column = (w - 2) / 3;
    const QString captions[]
        = {QStringLiteral("总评价数"), QStringLiteral("好评率"), QStringLiteral("总评分")};
    // Addresses of the members, so that the loop can store each new label in its own field.
    ui::Label **values[] = {&_allCount, &_allRate, &_allScale};
    double x = 0;
    for (int i = 0; i < 3; ++i) {
        auto *value = new ui::Label(ui::Rect(x, 15, column, 22), this);
        value->setFont(ui::Font::system(20));
        value->setTextColor(zq_gray_600());
        value->setTextAlignment(ui::TextAlignment::Center);
        value->setText(QStringLiteral(""));
        *values[i] = value;
        // The caption runs from y 45 to 60, which is also where the separators end (15 + 45).
        auto *caption = new ui::Label(ui::Rect(x, value->frame().bottom() + 8, column, 15), this);
        caption->setFont(ui::Font::system(13));
        caption->setTextColor(zq_gray_400());
        caption->setTextAlignment(ui::TextAlignment::Center);
        caption->setText(captions[i]);
        x += column;
        if (i < 2) {
            auto *separator = new ui::View(ui::Rect(x, 15, 1, 45), this);
            separator->setBackgroundColor(zq_gray_200());
            x += 1;
        }
    }

    const struct {
        StarRateIProgressView **bar;
        int tag;
        double y;
        QString title;
    } bars[] = {
        {&_good, kGoodTag, 70, kGoodTitle},
        {&_mid, kMidTag, 95, kMidTitle},
        {&_bad, kBadTag, 120, kBadTitle},
    };
    for (const auto &b : bars) {
        auto *bar = new StarRateIProgressView(ui::Rect(35, b.y, w - 70, 20), this);
        bar->setTag(b.tag);
        // Shown until the figures arrive.
        bar->setStarText(b.title, 0.5, kHeaderPlaceholderCount);
        *b.bar = bar;
    }

    // Closes the header at the bottom: 162 + 10 is kHeight, so the three values must change
    // together.
    auto *strip = new ui::View(ui::Rect(0, 162, w, 10), this);
    strip->setBackgroundColor(zq_gray_100());
}

// A null dictionary is accepted: the three figures go blank and the bars lose their counts, which
// also clears the placeholder.
void ZQCommentHeaderView::updateInfoWith(const sys::DictionaryPtr &addition)
{
    _allCount->setText(headerText(addition, QStringLiteral("total")));
    _allRate->setText(headerText(addition, QStringLiteral("greate_rate")));
    _allScale->setText(headerText(addition, QStringLiteral("total_score")));

    const sys::DictionaryPtr faces
        = addition ? addition->value("face_type").dictionary() : sys::DictionaryPtr();
    // The bars are shares of the total inside "face_type", not of the outer "total" shown in the
    // first column. With "great" at 30 and this total at 40, the good bar gets 0.75.
    const double reviewCount = headerNumber(faces, QStringLiteral("total"));
    const struct {
        StarRateIProgressView *bar;
        QString title;
        QString key;
    } rows[] = {
        {_good, kGoodTitle, QStringLiteral("great")},
        {_mid, kMidTitle, QStringLiteral("middle")},
        {_bad, kBadTitle, QStringLiteral("lower")},
    };
    for (const auto &row : rows) {
        // A total of 0 gives no finite fraction, and the bar draws none of it.
        const double fraction = headerNumber(faces, row.key) / reviewCount;
        row.bar->setStarText(
            row.title, fraction, sys::format(kCountFormat, headerText(faces, row.key)));
    }
}

// The review list's summary header: the number of reviews, the good-review rate and the
// overall score side by side, and the good, medium and bad rating bars with their counts, all
// as the server sends them.
#pragma once

#include "sys/Value.h"
#include "ui/View.h"

namespace ui {
class Label;
}
class StarRateIProgressView;

class ZQCommentHeaderView : public ui::View {
    Q_OBJECT
public:
    static constexpr double kHeight = 172;
    static constexpr int kGoodTag = 10;
    static constexpr int kMidTag = 12;
    static constexpr int kBadTag = 13;
    static inline const QString kGoodTitle = QStringLiteral("好评");
    static inline const QString kMidTitle = QStringLiteral("中评");
    static inline const QString kBadTitle = QStringLiteral("差评");
    static inline const QString kCountFormat = QStringLiteral("%@条");

    explicit ZQCommentHeaderView(const ui::Rect &frame = ui::Rect(), ui::View *superview = nullptr);

    // Fills the figures from the list's "addition"; may be called again with new figures.
    void updateInfoWith(const sys::DictionaryPtr &addition);

    ui::Label *allCount() const { return _allCount; }
    ui::Label *allRate() const { return _allRate; }
    ui::Label *allScale() const { return _allScale; }
    StarRateIProgressView *good() const { return _good; }
    StarRateIProgressView *mid() const { return _mid; }
    StarRateIProgressView *bad() const { return _bad; }

private:
    void setupView();

    ui::Label *_allCount = nullptr;
    ui::Label *_allRate = nullptr;
    ui::Label *_allScale = nullptr;
    StarRateIProgressView *_good = nullptr;
    StarRateIProgressView *_mid = nullptr;
    StarRateIProgressView *_bad = nullptr;
};

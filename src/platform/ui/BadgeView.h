// A red pill with a count or a short text ("99+" past 99); hidden when empty or zero.
#pragma once

#include "ui/Label.h"
#include "ui/View.h"

namespace ui {

class BadgeView : public View {
    Q_OBJECT
public:
    explicit BadgeView(View *superview = nullptr);

    QString value() const { return _value; }
    // Any text; an empty text hides the badge.
    void setValue(const QString &value);
    // 0 hides the badge; above `maximum` shows "maximum+".
    void setNumber(int n);
    int maximum() const { return _max; }
    void setMaximum(int max) { _max = max; }
    Color badgeColor() const { return backgroundColor(); }
    void setBadgeColor(const Color &c) { setBackgroundColor(c); }
    Label *label() const { return _label; }

    Size sizeThatFits(const Size &size) const override;
    void layoutSubviews() override;

    static constexpr double kHeight = 18;

private:
    QString _value;
    int _max = 99;
    Label *_label;
};

}  // namespace ui

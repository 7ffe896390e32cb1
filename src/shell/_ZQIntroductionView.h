// The older onboarding: three panels in a pager over a blurred background, finished by the
// pager's skip button or by a tap anywhere on the last panel. Nothing in the app shows it.
#pragma once

#include "shell/ZQIntroductionPager.h"

#include <QPointer>

class _ZQIntroductionView final : public ui::View, public ZQIntroductionPagerDelegate {
    Q_OBJECT
public:
    explicit _ZQIntroductionView(const ui::Rect &frame, ui::View *superview = nullptr);
    // With `endStay` the view stays on screen when the pager finishes.
    _ZQIntroductionView(const ui::Rect &frame, bool endStay, ui::View *superview = nullptr);

    bool endStay() const { return _endStay; }
    void setEndStay(bool on) { _endStay = on; }
    ZQIntroductionPanel *panel1() const { return _panel1; }
    ZQIntroductionPanel *panel2() const { return _panel2; }
    ZQIntroductionPanel *panel3() const { return _panel3; }
    ZQIntroductionPager *introductionView() const { return _introductionView; }

    void setSkipButtonHidden(bool hidden);

    // Without endStay the view removes itself; with it the pager is shown fully again.
    void introductionDidFinishWithType(ZQIntroductionPager *pager, FinishType type) override;
    void introductionDidChangeToPanelWithIndex(
        ZQIntroductionPager *pager, ZQIntroductionPanel *panel, int index) override;

private:
    void buildIntroduction();

    bool _endStay = false;
    QPointer<ZQIntroductionPanel> _panel1;
    QPointer<ZQIntroductionPanel> _panel2;
    QPointer<ZQIntroductionPanel> _panel3;
    QPointer<ZQIntroductionPager> _introductionView;
};

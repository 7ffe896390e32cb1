// The introduction shown over the window on the first start: three full-screen pictures to swipe
// through, closed by a button placed over the start button drawn into the last one.
#pragma once

#include "ui/View.h"

#include <QPointer>

namespace ui {
class Button;
class ScrollView;
}  // namespace ui

class ZQNewIntroductionView final : public ui::View {
    Q_OBJECT
public:
    // Posted on the default centre, without an object.
    static constexpr const char *kIntroduceStartNoti = "IntroduceStartNoti";
    static constexpr const char *kIntroduceFinishNoti = "IntroduceFinishNoti";

    // Builds the pages and posts "IntroduceStartNoti" (whether or not the view is ever shown).
    explicit ZQNewIntroductionView(const ui::Rect &frame, ui::View *superview = nullptr);

    // The picture-name prefix of this screen: "introduction_4_" (480 points high),
    // "introduction_5_" (568), "introduction_6_" (667 at scale 2), "introduction_6p_" (any
    // other at scale 3); a null text otherwise, and the pages stay blank.
    static QString getIntroduceNamePrefix();
    static QString getIntroduceNamePrefix(double screenHeight, double scale);

    bool isDebug() const { return _isDebug; }
    // Red close button, so that its place can be checked; transparent otherwise.
    void setIsDebug(bool on);
    int pages() const { return _pages; }
    ui::Rect closeButtonFrame() const { return _closeButtonFrame; }
    void setCloseButtonFrame(const ui::Rect &frame);

    ui::ScrollView *scrollView();
    ui::Button *closeBtn();
    // Removes the view at once and posts "IntroduceFinishNoti".
    void closeBtnFun();

private:
    void addPageView();

    bool _isDebug = false;
    int _pages = 3;
    ui::Rect _closeButtonFrame;
    QPointer<ui::ScrollView> _scrollView;
    QPointer<ui::Button> _closeBtn;
};

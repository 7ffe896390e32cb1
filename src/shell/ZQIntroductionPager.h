// A small onboarding pager: full-screen panels to swipe through over a blurred copy of a
// background picture, a page indicator and a skip button; it fades out when it finishes and then
// tells its delegate.
#pragma once

#include "ui/Image.h"
#include "ui/ScrollView.h"
#include "ui/View.h"
#include "ui/WeakDelegate.h"

#include <QList>
#include <QPointer>

namespace ui {
class Button;
class ImageView;
class Label;
class PageControl;
}  // namespace ui

// One page of the pager: a picture with an optional header, title, separator and description.
class ZQIntroductionPanel final : public ui::View {
    Q_OBJECT
public:
    ZQIntroductionPanel(const ui::Rect &frame, const ui::Image &image,
        const QString &title = QString(), const QString &description = QString());

    ui::ImageView *imageView() const { return _imageView; }
    ui::View *headerView() const { return _headerView; }
    ui::Label *titleLabel() const { return _titleLabel; }
    ui::View *separatorView() const { return _separatorView; }
    ui::Label *descriptionLabel() const { return _descriptionLabel; }

    // Hides the texts and decorations, leaving the picture alone.
    void setTitleHidden(bool hidden);
    void setDescriptionHidden(bool hidden);
    void setHeaderHidden(bool hidden);
    void setSeparatorHidden(bool hidden);

protected:
    void layoutSubviews() override;

private:
    ui::ImageView *_imageView = nullptr;
    ui::View *_headerView = nullptr;
    ui::Label *_titleLabel = nullptr;
    ui::View *_separatorView = nullptr;
    ui::Label *_descriptionLabel = nullptr;
};

class ZQIntroductionPager;

class ZQIntroductionPagerDelegate {
public:
    // Tapped: the owner finished it from a control of its own.
    enum class FinishType { SkipButton, Tapped };
    virtual ~ZQIntroductionPagerDelegate() = default;
    virtual void introductionDidFinishWithType(ZQIntroductionPager *, FinishType) { }
    virtual void introductionDidChangeToPanelWithIndex(
        ZQIntroductionPager *, ZQIntroductionPanel *, int index)
    {
        Q_UNUSED(index);
    }
};

class ZQIntroductionPager final : public ui::View, private ui::ScrollViewDelegate {
    Q_OBJECT
public:
    explicit ZQIntroductionPager(const ui::Rect &frame, ui::View *superview = nullptr);

    ZQIntroductionPagerDelegate *delegate() const { return _delegate.get(); }
    void setDelegate(ZQIntroductionPagerDelegate *d) { _delegate = d; }

    // Takes the panels (they become the pager's) and shows the first; the background is shown
    // blurred behind them.
    void buildIntroductionWithPanels(
        const QList<ZQIntroductionPanel *> &panels, const ui::Image &background);

    QList<ZQIntroductionPanel *> panels() const;
    int currentPanelIndex() const { return _currentIndex; }
    ui::Button *rightSkipButton() const { return _skipButton; }
    ui::ScrollView *masterScrollView() const { return _scrollView; }
    ui::PageControl *pageControl() const { return _pageControl; }
    ui::ImageView *backgroundImageView() const { return _backgroundView; }

    // Fades the pager out, then tells the delegate how it finished.
    void finish(ZQIntroductionPagerDelegate::FinishType type);

protected:
    void layoutSubviews() override;

private:
    void scrollViewDidScroll(ui::ScrollView *scrollView) override;
    void scrollViewDidEndDecelerating(ui::ScrollView *scrollView) override;
    void panelShown(int index);

    ui::WeakDelegate<ZQIntroductionPagerDelegate> _delegate;
    ui::ImageView *_backgroundView = nullptr;
    ui::ScrollView *_scrollView = nullptr;
    ui::PageControl *_pageControl = nullptr;
    ui::Button *_skipButton = nullptr;
    QList<QPointer<ZQIntroductionPanel>> _panels;
    int _currentIndex = 0;
    bool _finishing = false;
};

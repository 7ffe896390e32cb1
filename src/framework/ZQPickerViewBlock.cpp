/*
 * Builds a panel of a title row, a picker and a row with cancel and ok buttons. The parts are made
 * on first use, and their constraints and button looks are set once, at the first layout or title
 * reload. The delegate feeds the picker directly, and the panel also asks it for column titles and
 * widths and hands it the button taps. showInView slides the panel up by its own height, and
 * dismiss slides it back and removes it. After a change of delegate or columns,
 * reloadAllComponents brings wheels and titles up to date together.
 */
#include "framework/ZQPickerViewBlock.h"

#include "framework/UIViewBorders.h"
#include "framework/UIViewConstraint.h"

#include "ui/Animation.h"
#include "ui/Button.h"
#include "ui/Label.h"
#include "ui/Screen.h"
#include "ui/layout/LayoutConstraint.h"

using ui::layout::ConstraintMaker;

ZQPickerViewBlock::Appearance &ZQPickerViewBlock::appearance()
{
    // One set of defaults is shared by all panels. Each panel copies font, colour and alignment
    // when it is constructed, so a change here reaches only panels made later.
    static Appearance defaults;
    return defaults;
}

ZQPickerViewBlock::ZQPickerViewBlock()
    : ZQPickerViewBlock(ui::Rect(0, 0, ui::Screen::size().width(), kDefaultHeight))
{ }

ZQPickerViewBlock::ZQPickerViewBlock(const ui::Rect &frame, ui::View *superview)
    : ui::View(frame, superview),
      _textFont(appearance().textFont),
      _textColor(appearance().textColor),
      _textAlignment(appearance().textAlignment)
{
    setBackgroundColor(ui::Color::rgb(247, 247, 250));
}

ZQPickerViewBlock::~ZQPickerViewBlock()
{
    // Title labels of columns that went away are out of the tree and ours alone.
    for (const QPointer<ui::Label> &label : std::as_const(_titleLabels))
        if (label && !label->superview())
            delete label.data();
}

ui::PickerView *ZQPickerViewBlock::pickerView()
{
    if (!_pickerView) {
        _pickerView = new ui::PickerView(ui::Rect(), this);
        _pickerView->setShowsSelectionIndicator(true);
    }
    return _pickerView;
}

ui::View *ZQPickerViewBlock::titleView()
{
    if (!_titleView)
        _titleView = new ui::View(ui::Rect(), this);
    return _titleView;
}

ui::View *ZQPickerViewBlock::buttonsView()
{
    if (!_buttonsView)
        _buttonsView = new ui::View(ui::Rect(), this);
    return _buttonsView;
}

ui::Button *ZQPickerViewBlock::cancelBtn()
{
    if (!_cancelBtn) {
        _cancelBtn = new ui::Button(ui::Button::Type::Custom, buttonsView());
        // Registered only where the button is made, so a tap is reported once however often the
        // getter runs.
        _cancelBtn->addTarget(
            this, [this](ui::Control *) { onCancelBtn(); }, ui::Control::kTouchUpInside);
    }
    return _cancelBtn;
}

ui::Button *ZQPickerViewBlock::okBtn()
{
    if (!_okBtn) {
        _okBtn = new ui::Button(ui::Button::Type::Custom, buttonsView());
        _okBtn->addTarget(
            this, [this](ui::Control *) { onOkBtn(); }, ui::Control::kTouchUpInside);
    }
    return _okBtn;
}

void ZQPickerViewBlock::setDelegate(ZQPickerViewDelegate *delegate)
{
    // This leaves the title labels as they were; they follow the new delegate at the next title
    // reload.
    _delegate = delegate;
    pickerView()->setDelegate(delegate);
    pickerView()->setDataSource(delegate);
}

void ZQPickerViewBlock::layoutSubviews()
{
    // The constraints must stand before the base class lays out the subviews.
    updateConstraints();
    ui::View::layoutSubviews();
}

void ZQPickerViewBlock::updateConstraints()
{
    // Layout runs many times, and without this flag each pass would repeat the whole set-up.
    if (_isUpdateContrains)
        return;
    _isUpdateContrains = true;
    ui::View *titles = titleView();
    ui::PickerView *picker = pickerView();
    ui::View *buttons = buttonsView();
    titles->setBackgroundColor(ui::Color::rgb(247, 247, 250));
    UIViewBorders::addBottomBorderWithHeight(titles, 0.5, ui::Color::rgb(212, 212, 212));
    titles->makeConstraints([this](ConstraintMaker &m) {
        m.top().equalTo(this);
        m.leading().equalTo(this);
        m.trailing().equalTo(this);
        m.height().equalTo(kTitleHeight);
    });
    // The picker gets no height of its own: the rows above and below are fixed and the button row
    // is pinned to the bottom, so the picker takes what is left of the panel.
    picker->makeConstraints([this, titles](ConstraintMaker &m) {
        m.top().equalTo(titles, ui::layout::Attr::Bottom);
        m.leading().equalTo(this);
        m.trailing().equalTo(this);
    });
    buttons->makeConstraints([this, picker](ConstraintMaker &m) {
        m.top().equalTo(picker, ui::layout::Attr::Bottom);
        m.height().equalTo(kButtonsHeight);
        m.leading().equalTo(this);
        m.trailing().equalTo(this);
        m.bottom().equalTo(this);
    });
    // Each button in the middle of its half of the screen.
    const double inset = (ui::Screen::size().width() * 0.5 - kButtonWidth) * 0.5;
    // With a screen 375 wide and buttons 100 wide, for example, the inset would be (187.5 - 100) *
    // 0.5 = 43.75. It is measured from the edges of the button row, so it centres the buttons only
    // when the panel is as wide as the screen.
    ui::Button *cancel = cancelBtn();
    ui::Button *ok = okBtn();
    cancel->makeConstraints([buttons, inset](ConstraintMaker &m) {
        m.width().equalTo(kButtonWidth);
        m.height().equalTo(kButtonHeight);
        m.centerY().equalTo(buttons);
        m.leading().equalTo(buttons).offset(inset);
    });
    ok->makeConstraints([buttons, inset](ConstraintMaker &m) {
        m.width().equalTo(kButtonWidth);
        m.height().equalTo(kButtonHeight);
        m.centerY().equalTo(buttons);
        m.trailing().equalTo(buttons).offset(-inset);
    });
    cancel->setTitle(QStringLiteral("取消"));
    cancel->setTitleColor(ui::Color::black());
    cancel->setBackgroundColor(ui::Color::rgb(244, 244, 244));
    ok->setTitle(QStringLiteral("确定"));
    ok->setTitleColor(ui::Color::whiteColor());
    ok->setBackgroundColor(ui::Color::rgb(97, 135, 220));
}

// The panel slides by its frame, not by a transform: a transformed view is drawn by its
// superview, beneath the superview's other subviews, so a screen's table would cover it.
void ZQPickerViewBlock::showInView(ui::View *view)
{
    view->addSubview(this);
    // The caller must have placed the panel just below the visible area. In a view 667 high, a
    // panel 250 high starts at y 667 and ends at 417.
    const ui::Rect below = frame();
    ui::animate(this, kSlideDuration, [this, below] {
        setFrame(ui::Rect(below.x(), below.y() - below.height(), below.width(), below.height()));
    });
}

void ZQPickerViewBlock::dismiss()
{
    const ui::Rect shown = frame();
    // The panel leaves the tree only after the slide, whatever the finished flag says. Its frame
    // is then back where showInView expects it, ready to be shown again.
    ui::animate(
        this, kSlideDuration,
        [this, shown] {
            setFrame(
                ui::Rect(shown.x(), shown.y() + shown.height(), shown.width(), shown.height()));
        },
        [this](bool) { removeFromSuperview(); });
}

bool ZQPickerViewBlock::pickerViewIsHidden() const
{
    if (!superview())
        return true;
    // A panel still in the tree counts as hidden once its top reaches the superview's bottom edge:
    // in a view 667 high, y 667 is hidden and 417 is not.
    return frame().y() >= superview()->frame().height();
}

void ZQPickerViewBlock::reloadAllComponents()
{
    pickerView()->reloadAllComponents();
    reloadTitles();
}

void ZQPickerViewBlock::reloadTitles()
{
    // The title labels hang on the title view's constraints, which must stand first.
    updateConstraints();
    ZQPickerViewDelegate *delegate = _delegate.get();
    // No delegate counts as no columns, so the old titles are taken down and none are added.
    const int n = delegate ? delegate->numberOfComponentsInPickerView(pickerView()) : 0;
    for (const QPointer<ui::Label> &label : std::as_const(_titleLabels)) {
        if (!label)
            continue;
        label->removeFromSuperview();
        // Old widths and links to neighbours must go, or they would stand beside the new ones when
        // the label is used again.
        UIViewConstraint::zq_removeAllConstrains(label);
    }
    if (n <= 0)
        return;
    ui::View *titles = titleView();
    ui::Label *previous = nullptr;
    for (int i = 0; i < n; ++i) {
        // A delegate that gives no width (below 0) leaves each column an even share.
        const double given = delegate->widthForComponent(pickerView(), i);
        // In a panel 375 wide with three columns, a given width of -1 becomes 125, while 0 is
        // taken as a real width.
        const double w = given >= 0 ? given : frame().width() / n;
        // Labels are kept by column index, so a later reload uses the same label again.
        QPointer<ui::Label> &label = _titleLabels[i];
        if (!label) {
            label = new ui::Label();
            label->setTextAlignment(ui::TextAlignment::Center);
        }
        label->setText(delegate->titleForComponent(i));
        titles->addSubview(label);
        label->makeConstraints([titles, previous, w](ConstraintMaker &m) {
            m.width().equalTo(w);
            m.centerY().equalTo(titles);
            m.top().equalTo(titles);
            m.bottom().equalTo(titles);
            // The first column starts at the title view's edge and each later one where its
            // neighbour ends.
            if (previous)
                m.leading().equalTo(previous, ui::layout::Attr::Trailing);
            else
                m.leading().equalTo(titles);
        });
        previous = label;
    }
    // There is at least one column here, so previous is the last label; pinning it closes the
    // chain at the far edge.
    previous->makeConstraints([titles](ConstraintMaker &m) { m.trailing().equalTo(titles); });
}

void ZQPickerViewBlock::onOkBtn()
{
    // The panel does not dismiss itself on a tap; closing it is left to the delegate, for cancel
    // as well.
    if (_delegate)
        _delegate->onOk(pickerView());
}

void ZQPickerViewBlock::onCancelBtn()
{
    if (_delegate)
        _delegate->onCancel(pickerView());
}

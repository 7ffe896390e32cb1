/*
 * Joins a fixed value column and a horizontally scrolling plotting view into one chart. The
 * setters merely store values; draw() lays out the inner views, hands them the settings and
 * records the point gap as the base for zooming. A tap on a point comes back from the plotting
 * view through its delegate call, which builds the bubble and then informs the chart's own
 * delegate. The tap and pinch handlers change plot width and point gap together and rely on an
 * earlier draw(), since the base gap is 0 until then.
 */
#include "framework/KTLineChartView.h"

#include "framework/BubblePopoverView.h"
#include "framework/UIColorQMConstant.h"

#include "sys/Dispatch.h"
#include "sys/Format.h"

#include "ui/Animation.h"
#include "ui/Button.h"
#include "ui/Label.h"
#include "ui/ScrollView.h"

KTLineChartView::KTLineChartView(const ui::Rect &frame, ui::View *superview)
    : ui::View(frame, superview)
{
    setDefaults();
    _yAxisView = new KTYAxisView(ui::Rect(), this);
    _scrollView = new ui::ScrollView(ui::Rect());
    _scrollView->setShowsHorizontalScrollIndicator(false);
    _scrollView->setBounces(false);
    _xAxisView = new KTXAxisView(ui::Rect(), _scrollView);
    addSubview(_scrollView);
    _xAxisView->setDelegate(this);
}

KTLineChartView *KTLineChartView::lineChartView()
{
    // The chart comes back with an empty frame and no superview; placing it is up to the caller.
    return new KTLineChartView();
}

void KTLineChartView::awakeFromNib()
{
    // Overwrites whatever was set before this call for the properties that setDefaults() covers.
    setDefaults();
}

// The constructor runs this before the inner views exist, so it must not touch them. The value
// range, titles, series, type and separator settings keep what they have.
void KTLineChartView::setDefaults()
{
    _numberOfYAxisElements = 5;
    _pointGap = 20;
    _gap = 0;
    _xAxisTextGap = 10;
    _yAxisTextGap = 10;
    _yAxisViewWidth = 0;
    _isShowyAxisView = false;
    _isShowxAxisView = false;
    _textFont = ui::Font::system(10);
    _textColor = ui::Color::black();
    _axisColor = ui::Color::black();
    _backColor = ui::Color::whiteColor();
    _percent = false;
    _pointUserInteractionEnabled = true;
    _showPointLabel = true;
}

void KTLineChartView::addPlot(const std::shared_ptr<KTPlot> &plot)
{
    if (!plot || plot->pointArray.isEmpty())
        return;
    _plots.append(plot);
}

void KTLineChartView::draw()
{
    // plots() hands out the list itself, so null or empty series can get in without passing
    // addPlot(); hence the second check here.
    bool anyValues = false;
    for (const auto &plot : std::as_const(_plots))
        anyValues = anyValues || (plot && !plot->pointArray.isEmpty());
    if (!anyValues)
        return;

    _yAxisView->setHidden(!_isShowyAxisView);
    // This changes the stored property: showing the column again later needs the gap set anew.
    if (!_isShowyAxisView)
        _yAxisTextGap = 0;
    // A hidden column still takes up its width; set the width to 0 to give the plot the whole
    // chart.
    _yAxisView->setFrame(ui::Rect(0, 0, _yAxisViewWidth, height()));
    _yAxisView->setIsShowxAxisView(_isShowxAxisView);
    const double scrollX = _yAxisView->width();
    _scrollView->setFrame(ui::Rect(scrollX, 0, width() - scrollX, height()));
    // Plot and scroll view get the same width, which tapGesture() reads as the fitted state. A 320
    // wide chart with a 40 wide column gives 280 for both.
    _xAxisView->setFrame(ui::Rect(0, 0, width() - _yAxisViewWidth, _scrollView->height()));
    _scrollView->setContentSize(_xAxisView->bounds().size());
    _gap = _pointGap;

    _yAxisView->setXAxisTextGap(_xAxisTextGap);
    _yAxisView->setYAxisTextGap(_yAxisTextGap);
    _yAxisView->setTextColor(_textColor);
    _yAxisView->setTextFont(_textFont);
    _yAxisView->setPercent(_percent);
    _yAxisView->setAxisColor(_axisColor);
    _yAxisView->setNumberOfYAxisElements(_numberOfYAxisElements);
    _yAxisView->setYAxisMaxValue(_yAxisMaxValue);
    _yAxisView->setYAxisMinValue(_yAxisMinValue);
    _yAxisView->setBackColor(_backColor);
    _yAxisView->draw();

    _xAxisView->setXAxisTitleArray(_xAxisTitleArray);
    _xAxisView->setXAxisTextGap(_xAxisTextGap);
    _xAxisView->setAxisColor(_axisColor);
    _xAxisView->setShowSeparate(_showSeparate);
    _xAxisView->setNumberOfYAxisElements(_numberOfYAxisElements);
    _xAxisView->setPlots(_plots);
    _xAxisView->setYAxisMaxValue(_yAxisMaxValue);
    _xAxisView->setYAxisMinValue(_yAxisMinValue);
    _xAxisView->setIsShowxAxisView(_isShowxAxisView);
    _xAxisView->setIsShowxAxisViewLine(_isShowxAxisViewLine);
    _xAxisView->setShowPointLabel(_showPointLabel);
    _xAxisView->setBackColor(_backColor);
    _xAxisView->setTextFont(_textFont);
    _xAxisView->setTextColor(_textColor);
    _xAxisView->setPercent(_percent);
    _xAxisView->setPointUserInteractionEnabled(_pointUserInteractionEnabled);
    _xAxisView->setSeparateColor(_separateColor);
    // The gap is handed over last: setting it draws the plotting view, which then has every
    // other setting already, so one draw does what a draw with the gap and a second one with
    // the full set would.
    _xAxisView->setPointGap(_pointGap);
}

QString KTLineChartView::popoverTextAtIndex(int index) const
{
    // The titles are those handed over by the last draw(), whereas the value is read from the
    // current first series. An index outside that series leaves the value empty.
    const QStringList titles = _xAxisView->xAxisTitleArray();
    QString value = QStringLiteral("");
    if (!_plots.isEmpty() && _plots.first() && index >= 0
        && index < _plots.first()->pointArray.size())
        value = _plots.first()->pointArray.at(index).toString();
    const QString valueLine = sys::format("%@:%@", _type, value);
    // A date list shorter than the values has no date for this point: the value line alone.
    if (index < 0 || index >= titles.size())
        return valueLine;
    return sys::format("%@\n%@:%@", titles.at(index), _type, value);
}

void KTLineChartView::xAxisView(KTXAxisView *view, qint64 index, ui::Button *button)
{
    auto *label = new ui::Label();
    label->setFrame(ui::Rect(0, 0, 120, 30));
    label->setBackgroundColor(ui::Color::clear());
    label->setText(popoverTextAtIndex(int(index)));
    label->setNumberOfLines(2);
    label->setTextColor(UIColorQMConstant::zq_gray_600());
    label->setTextAlignment(ui::TextAlignment::Left);
    label->setFont(ui::Font::system(10));
    label->sizeToFit();
    // The label is 5 wider than its fitted text.
    label->setFrame(ui::Rect(0, 0, label->width() + 5, label->height()));
    // Above the point, or below it when the bubble would rise over the chart's top edge onto
    // what stands above the chart (the trend screen's range button).
    ui::Point anchor = button
        ? ui::Point(button->center().x(), button->center().y() - kBubbleOffset)
        : ui::Point();
    auto placement = BubblePopoverView::Placement::Above;
    if (button && view) {
        // The anchor is in the plotting view's coordinates, so it is converted to the chart's
        // before the test. With a point at y 30 the anchor is at 15; a bubble 40 high would start
        // at -25, so it goes below, anchored at 45.
        const double top = view->convertPointTo(anchor, this).y()
            - BubblePopoverView::heightFor(label->height());
        if (top < 0) {
            anchor = ui::Point(button->center().x(), button->center().y() + kBubbleOffset);
            placement = BubblePopoverView::Placement::Below;
        }
    }
    QPointer<KTXAxisView> host = view;
    QPointer<ui::Label> content = label;
    label->setParent(this);  // owned until the bubble takes it
    // The bubble opens on a later turn of the main loop, after the delegate has been told.
    sys::dispatchMain(this, [this, host, content, anchor, placement] {
        // Plotting view and label may be deleted before this turn comes; the guarded pointers are
        // then null.
        if (!host || !content)
            return;
        if (_popover)
            _popover->dismiss();
        _popover = BubblePopoverView::showContent(content, anchor, host, placement);
        // No bubble took the label, so it is disposed of here instead of staying a child of the
        // chart.
        if (!_popover)
            content->deleteLater();
    });
    if (_delegate)
        _delegate->lineChartView(this, index, button);
}

// Changes the width alone; callers must set the matching point gap and content size themselves.
void KTLineChartView::setPlotWidth(double width, bool animated)
{
    const ui::Rect f = _xAxisView->frame();
    const ui::Rect to(f.x(), f.y(), width, f.height());
    if (animated)
        ui::animate(this, kZoomDuration, [this, to] { _xAxisView->setFrame(to); });
    else
        _xAxisView->setFrame(to);
}

void KTLineChartView::tapGesture(ui::GestureRecognizer *recognizer)
{
    Q_UNUSED(recognizer);
    const double count = _xAxisTitleArray.size();
    // Starting from the base gap keeps repeated taps from compounding the factor below.
    _pointGap = _gap;
    if (_xAxisView->width() == _scrollView->width()) {
        setPlotWidth(count * _gap + kWidenSpace, true);
        _xAxisView->setShowTailAndHead(false);
        _xAxisView->setPointGap(_pointGap);
    } else {
        _xAxisView->setShowTailAndHead(true);
        // Shrinks the gap by the ratio of fitted to widened width. With 10 titles, a base gap of
        // 20 and a scroll view 280 wide, widened is 300 and the gap becomes 280 / 300 * 20, about
        // 18.7.
        _pointGap = _scrollView->width() / (count * _gap + kWidenSpace) * _pointGap;
        setPlotWidth(_scrollView->width(), true);
        _xAxisView->setPointGap(_pointGap);
    }
    _scrollView->setContentSize(ui::Size(_xAxisView->width(), 0));
}

void KTLineChartView::pinchGesture(ui::GestureRecognizer::State state, double &scale)
{
    const double count = _xAxisTitleArray.size();
    const double widened = count * _gap + kWidenSpace;
    if (state == ui::GestureRecognizer::State::Changed) {
        setPlotWidth(_xAxisView->width() * scale, false);
        _xAxisView->setShowTailAndHead(false);
        // Gap and width take the same factor, so the points keep their relative places: at scale
        // 1.5, width 280 becomes 420 and gap 20 becomes 30.
        _pointGap *= scale;
        _xAxisView->setPointGap(_pointGap);
        // Width and gap already contain this step; without the reset the next change would apply
        // it again.
        scale = 1;
    } else if (state == ui::GestureRecognizer::State::Ended) {
        if (_xAxisView->width() > _scrollView->width()) {
            // A plot between the fitted and the widened width stays as the pinch left it; from the
            // widened width on, it returns to that width and the base gap.
            if (_xAxisView->width() >= widened) {
                setPlotWidth(widened, true);
                _xAxisView->setShowTailAndHead(false);
                _pointGap = _gap;
                _xAxisView->setPointGap(_pointGap);
            }
        } else {
            // Must come before the width is set, as it divides by the width the pinch left: 140
            // wide with gap 10 in a 280 wide scroll view gives gap 20.
            _pointGap = _scrollView->width() / _xAxisView->width() * _pointGap;
            setPlotWidth(_scrollView->width(), true);
            _xAxisView->setShowTailAndHead(true);
            _xAxisView->setPointGap(_pointGap);
        }
    }
    _scrollView->setContentSize(ui::Size(_xAxisView->width(), 0));
}

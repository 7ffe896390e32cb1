/*
 * Draws a dimmed overlay with a white text box and a dot-and-line pointer, and walks through three
 * texts, one per tap. _tapType holds the step, 1 to 3, and becomes 4 once the guide is finished;
 * it picks both the text and the arrangement. A tap changes the step and the text and then forces
 * a layout, where layoutSubviews() measures the text and places box, line and dot around it. After
 * the last step the view leaves its host and deletes itself.
 */
#include "leads/QMBusinessOrderDescribeView.h"

#include "framework/UIColorQMConstant.h"
#include "ui/Gesture.h"
#include "ui/Label.h"
#include "ui/Screen.h"

namespace {
constexpr double kDescribeContentTop = 135;
constexpr double kDescribeContentHeight = 200;
constexpr double kDescribeThirdStepFromBottom = 250;
constexpr double kDescribeDotSide = 12;
constexpr double kDescribeLineWidth = 2;
constexpr double kDescribeLineHeight = 30;
constexpr double kDescribeLabelVertical = 10;
constexpr double kDescribeLabelHorizontal = 15;
}  // namespace

QMBusinessOrderDescribeView::QMBusinessOrderDescribeView(const ui::Rect &frame)
    : ui::View(frame, nullptr)
{
    _backgroundView = new ui::View(ui::Rect(), this);
    _backgroundView->setBackgroundColor(ui::Color(0, 0, 0, 0.6));
    _contentView = new ui::View(ui::Rect(), this);
    _contentView->setBackgroundColor(ui::Color::clear());
    // The content lies above the background, which holds the tap recognizer. With interaction off
    // here, taps on the white box pass through and advance the guide too.
    _contentView->setUserInteractionEnabled(false);

    _arrowViewLine = new ui::View(ui::Rect(), _contentView);
    _arrowViewLine->setBackgroundColor(ui::Color::whiteColor());
    _arrowViewPoint = new ui::View(ui::Rect(), _contentView);
    _arrowViewPoint->setBackgroundColor(ui::Color::whiteColor());
    // Half the side length turns the 12-point square into a round dot.
    _arrowViewPoint->setCornerRadius(kDescribeDotSide / 2);
    _detailView = new ui::View(ui::Rect(), _contentView);
    _detailView->setBackgroundColor(ui::Color::whiteColor());
    _detailView->setCornerRadius(4);
    _detailView->setUserInteractionEnabled(false);
    _detailLabel = new ui::Label(ui::Rect(), _detailView);
    _detailLabel->setFont(ui::Font::system(14));
    _detailLabel->setTextColor(UIColorQMConstant::zq_gray_600());
    _detailLabel->setNumberOfLines(0);
    _detailLabel->setText(dataArray().value(0));

    auto *tap = new ui::TapGesture(_backgroundView);
    tap->addTarget(this, [this](ui::GestureRecognizer *) { didTapBackgroundView(); });
    _backgroundView->addGestureRecognizer(tap);
    setNeedsLayout();
}

const QStringList &QMBusinessOrderDescribeView::dataArray()
{
    // Filled on the first call; later calls return the same list.
    if (_dataArray.isEmpty()) {
        _dataArray = {
            QStringLiteral("推荐生源是Orbilo提供的一项增值服务。我们将收集到真实学生需求，"
                           "与老师的资质进行智能匹配，推送给适合的老师。"),
            QStringLiteral("请仔细查看学生需求的具体内容，根据自身情况决定是否接单。"
                           "推荐生源的有效期为一个小时，到时自动放弃，请尽快操作。"),
            QStringLiteral("如果接单，请在30分钟内联系学生，促成订单。接下来我们会定时回访学生，"
                           "确保交易进度。您和学生联系的及时性和在平台上成单率，"
                           "将会影响您下次被推荐的概率。"),
        };
    }
    return _dataArray;
}

void QMBusinessOrderDescribeView::showInView(ui::View *view)
{
    // A guide that already has a superview is left where it is, so a repeated call neither moves
    // nor adds it again.
    if (!view || superview())
        return;
    setFrame(view->bounds());
    setAutoresizingMask(kFlexibleWidth | kFlexibleHeight);
    view->addSubview(this);
    setNeedsLayout();
}

void QMBusinessOrderDescribeView::dissmiss()
{
    removeFromSuperview();
    // Off its host nothing owns the guide any more; it goes once the current event is done.
    deleteLater();
}

void QMBusinessOrderDescribeView::didTapBackgroundView()
{
    switch (_tapType) {
    case 1:
    case 2:
        ++_tapType;
        // The step is raised first and the list counts from 0: the first tap makes it 2 and shows
        // entry 1, the second makes it 3 and shows entry 2.
        _detailLabel->setText(dataArray().value(int(_tapType) - 1));
        updateConstraintWithTap();
        break;
    case 3:
        // Deletion is deferred, so a further tap could still arrive; the value 4 sends it to the
        // default branch, where nothing happens.
        _tapType = kFinishedTapType;
        dissmiss();
        break;
    default:
        break;
    }
}

void QMBusinessOrderDescribeView::updateConstraintWithTap()
{
    setNeedsLayout();
    // Lays out at once, so the new text is not left in a box sized for the old one.
    layoutIfNeeded();
}

void QMBusinessOrderDescribeView::layoutSubviews()
{
    ui::View::layoutSubviews();
    _backgroundView->setFrame(bounds());
    const double screenWidth = ui::Screen::size().width();
    const double contentWidth = screenWidth - 30;
    // Steps 1 and 2 sit 135 points from the top. Step 3 is measured from the bottom: on an
    // 812-point screen it starts at 562.
    const double contentTop = _tapType >= 3
        ? ui::Screen::size().height() - kDescribeThirdStepFromBottom
        : kDescribeContentTop;
    _contentView->setFrame(
        ui::Rect((width() - contentWidth) / 2, contentTop, contentWidth, kDescribeContentHeight));

    const double labelWidth = contentWidth - 2 * kDescribeLabelHorizontal;
    // The text is measured before anything is placed, because the box height and the pointer below
    // it depend on it. A 51-point text gives a 71-point box.
    const double labelHeight
        = _detailLabel->sizeThatFits(ui::Size(labelWidth, ui::kGreatestFinite)).height();
    const double boxHeight = labelHeight + 2 * kDescribeLabelVertical;
    const double dotX = (contentWidth - kDescribeDotSide) / 2;
    const double lineX = (contentWidth - kDescribeLineWidth) / 2;
    if (_tapType <= 1) {
        // The pointer above the box points up at the card.
        _arrowViewPoint->setFrame(ui::Rect(dotX, 0, kDescribeDotSide, kDescribeDotSide));
        // The line starts 2 points inside the 12-point dot so that no gap shows; it runs from 10
        // to 40, where the box begins.
        const double lineTop = kDescribeDotSide - 2;
        _arrowViewLine->setFrame(ui::Rect(lineX, lineTop, kDescribeLineWidth, kDescribeLineHeight));
        _detailView->setFrame(ui::Rect(0, lineTop + kDescribeLineHeight, contentWidth, boxHeight));
    } else {
        // The box on top, the pointer hanging below it.
        _detailView->setFrame(ui::Rect(0, 0, contentWidth, boxHeight));
        _arrowViewLine->setFrame(
            ui::Rect(lineX, boxHeight, kDescribeLineWidth, kDescribeLineHeight));
        // The same 2-point overlap at the other end: under a 71-point box the line runs from 71 to
        // 101 and the dot starts at 99.
        _arrowViewPoint->setFrame(ui::Rect(
            dotX, boxHeight + kDescribeLineHeight - 2, kDescribeDotSide, kDescribeDotSide));
    }
    _detailLabel->setFrame(
        ui::Rect(kDescribeLabelHorizontal, kDescribeLabelVertical, labelWidth, labelHeight));
}

/*
 * Builds the scrolling content of the instalment screen in the constructor, with placeholder
 * texts, and later refills the labels as an offer or another plan arrives. The setters change a
 * text or the plan panel's height and ask for layout; layoutSubviews then stacks the order panel,
 * the plan panel and the buttons by hand from the measured label heights. A tap goes through a
 * small action method to the block the owner has assigned. Which button shows is decided by the
 * owner.
 */
#include "pay/screens/ZQPHuabaiView.h"

#include "api/Amount.h"
#include "kit/UIColorZQCKUtil.h"
#include "pay/core/ZQPHuabaiModel.h"
#include "pay/screens/ZQPUIApperance.h"

#include "ui/Button.h"
#include "ui/Label.h"
#include "ui/Screen.h"

#include <algorithm>

namespace {

const QString kTextHex = QStringLiteral("#3d3d3d");
const QString kLineHex = QStringLiteral("#dcddde");
const QString kButtonHex = QStringLiteral("#ff9900");

ui::Label *makeHuabaiLabel(ui::View *parent, const QString &text)
{
    auto *label = new ui::Label(ui::Rect(), parent);
    label->setFont(ZQPUIApperance::shareInstance()->midFont());
    label->setTextColor(UIColorZQCKUtil::zqck_colorWithHexString(kTextHex));
    label->setText(text);
    return label;
}

ui::Button *makeButton(ui::View *parent, const QString &title)
{
    auto *button = new ui::Button(ui::Button::Type::Custom, parent);
    button->setBackgroundColor(UIColorZQCKUtil::zqck_colorWithHexString(kButtonHex));
    button->setTitle(title, ui::Control::kNormal);
    button->setTitleColor(ui::Color::whiteColor(), ui::Control::kNormal);
    button->titleLabel()->setFont(ZQPUIApperance::shareInstance()->bigFont());
    return button;
}

// A label at (x, y) as tall as its text, `width` wide.
double placeLabel(ui::Label *label, double x, double y, double width)
{
    // The measured height gives the returned bottom edge, from which the caller stacks the next
    // label: a text 18 high placed at 15 returns 33, and a next label 15 lower starts at 48.
    const double height = label->sizeThatFits(ui::Size(width, 0)).height();
    label->setFrame(ui::Rect(x, y, width, height));
    return y + height;
}

}  // namespace

ZQPHuabaiView *ZQPHuabaiView::huabaiView()
{
    return new ZQPHuabaiView();
}

ZQPHuabaiView::ZQPHuabaiView()
{
    const ui::Color background = ZQPUIApperance::shareInstance()->backgroundColor();
    setBackgroundColor(background);
    // Both panels and both buttons hang on this one view, so the whole content can be taken off
    // the scroll view and put back in one step.
    _contenView = new ui::View(ui::Rect(), this);
    _contenView->setBackgroundColor(background);
    _topView = new ui::View(ui::Rect(), _contenView);
    _topView->setBackgroundColor(ui::Color::whiteColor());
    _fqView = new ui::View(ui::Rect(), _contenView);
    _fqView->setBackgroundColor(ui::Color::whiteColor());
    _lineView = new ui::View(ui::Rect(), _topView);
    _lineView->setBackgroundColor(UIColorZQCKUtil::zqck_colorWithHexString(kLineHex));
    _orderLabel = makeHuabaiLabel(_topView, QStringLiteral("订单编号: "));
    _nameLabel = makeHuabaiLabel(_topView, QStringLiteral("购买课程："));
    _moneyLabel = makeHuabaiLabel(_topView, QStringLiteral("分期金额: "));
    _fqWayLabel = makeHuabaiLabel(_fqView, QStringLiteral("分期方式"));
    _totalMoneyLabel = makeHuabaiLabel(_fqView, QStringLiteral("应还总额  (含利息￥ ) "));
    _totalMoneyLabel->setTextAlignment(ui::TextAlignment::Right);
    // Both lie in the same place; the loading state shows "其他支付方式" over "分期支付".
    _fqButton = makeButton(_contenView, kFqPayTitle);
    _otherPayButton = makeButton(_contenView, kOtherPayTitle);
    // The handlers hold a guarded pointer that turns null when the view is destroyed, so a late
    // call does nothing.
    QPointer<ZQPHuabaiView> self(this);
    _fqButton->addTarget(
        this,
        [self](ui::Control *) {
            if (self)
                self->fqPayAction();
        },
        ui::Control::kTouchUpInside);
    _otherPayButton->addTarget(
        this,
        [self](ui::Control *) {
            if (self)
                self->otherPayAction();
        },
        ui::Control::kTouchUpInside);
}

ZQPHuabaiView::~ZQPHuabaiView()
{
    // A failed load takes the content out of the view until a reload brings it back; a screen
    // closed meanwhile still owns it.
    if (_contenView && !_contenView->superview())
        delete _contenView.data();
}

void ZQPHuabaiView::resetValueWithHuabaiModel(const ZQPHuabaiModel &model)
{
    _orderLabel->setText(QStringLiteral("订单编号: %1").arg(model.orderId));
    _nameLabel->setText(QStringLiteral("购买课程: %1").arg(model.courseName));
    setAmountText(Amount::display(model.choosedfqTotalMoney));
    setTotalText(Amount::display(model.choosedNeedAllMoney), model.choosedAllRate);
}

void ZQPHuabaiView::setAmountText(const QString &amount)
{
    _moneyLabel->setText(QStringLiteral("分期金额: ￥%1（含手续费）").arg(amount));
    setNeedsLayout();
}

void ZQPHuabaiView::setTotalText(const QString &needAllMoney, const QString &allRate)
{
    // The two-text form of arg fills both places in one pass, so a percent sign in the first text
    // is not taken for a place marker.
    _totalMoneyLabel->setText(
        QStringLiteral("应还总额￥%1(含利息￥%2)").arg(needAllMoney, allRate));
    setNeedsLayout();
}

void ZQPHuabaiView::setFqViewHeight(double height)
{
    // The height is just stored; layoutSubviews applies it to the panel and moves the buttons
    // along with it.
    _fqViewHeight = height;
    setNeedsLayout();
}

void ZQPHuabaiView::showNoFQMessage(const QString &message)
{
    // The label is made on the first message and reused afterwards, so repeated calls don't pile
    // up labels. Zero lines means no limit, which lets a long explanation wrap.
    if (_noFQLabel == nullptr) {
        _noFQLabel = makeHuabaiLabel(_fqView, QString());
        _noFQLabel->setNumberOfLines(0);
    }
    _noFQLabel->setText(message);
    setNeedsLayout();
}

void ZQPHuabaiView::fqPayAction()
{
    // Calling an empty std::function throws, so a block that was not assigned is skipped.
    if (fqPayBlock)
        fqPayBlock();
}

void ZQPHuabaiView::otherPayAction()
{
    if (otherPayBlock)
        otherPayBlock();
}

void ZQPHuabaiView::layoutSubviews()
{
    ui::ScrollView::layoutSubviews();
    const double width = bounds().width();
    // As high as the screen, so the buttons under a tall panel can be scrolled to.
    const double height = std::max(bounds().height(), ui::Screen::size().height());
    _contenView->setFrame(ui::Rect(0, 0, width, height));
    setContentSize(ui::Size(width, height));

    const double labelWidth = width - 25 - 15;
    double y = placeLabel(_orderLabel, 25, 15, labelWidth);
    y = placeLabel(_nameLabel, 25, y + 15, labelWidth);
    y = placeLabel(_moneyLabel, 25, y + 15, labelWidth);
    // The line is 1 high and starts 20 below the last label, so a panel of y + 21 ends exactly at
    // its lower edge.
    _lineView->setFrame(ui::Rect(20, y + 20, width - 40, 1));
    _topView->setFrame(ui::Rect(0, 0, width, y + 21));

    _fqView->setFrame(ui::Rect(0, _topView->frame().bottom(), width, _fqViewHeight));
    const double headingBottom = placeLabel(_fqWayLabel, 25, 15, labelWidth);
    // The width is measured first so that the text can end 15 from the right edge: in a view 375
    // wide, a text of 200 starts at 160.
    const double totalWidth = _totalMoneyLabel->sizeThatFits(ui::Size(width, 0)).width();
    _totalMoneyLabel->setFrame(
        ui::Rect(width - 15 - totalWidth, 15, totalWidth, headingBottom - 15));
    if (_noFQLabel != nullptr)
        placeLabel(_noFQLabel, 25, 11, labelWidth);

    // The buttons hang on the plan panel's lower edge: under an order panel of 140 and a plan
    // panel of 280 they start at 458.
    const ui::Rect button(20, _fqView->frame().bottom() + 38, width - 40, 44);
    _fqButton->setFrame(button);
    _otherPayButton->setFrame(button);
}

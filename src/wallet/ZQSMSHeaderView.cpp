/*
 * Draws a two-panel header from one model object and passes the user's taps on to two callbacks.
 * The constructor builds the views once; setModel stores a model, and showCorrectUI copies it into
 * the views, measures the tag and asks for a layout, in which layoutSubviews places everything
 * from the measured text sizes. The model is only read here: a moved switch reaches the owner
 * through the switch callback alone, and the next showCorrectUI draws the model's own value again.
 */
#include "wallet/ZQSMSHeaderView.h"

#include "framework/UIColorQMConstant.h"
#include "ui/AlertView.h"
#include "ui/Button.h"
#include "ui/Font.h"
#include "ui/Label.h"
#include "ui/Switch.h"

#include <algorithm>
#include <cmath>

namespace {

ui::Label *smsHeaderLabel(ui::View *superview, double size, const ui::Color &color)
{
    auto *label = new ui::Label(ui::Rect(), superview);
    label->setFont(ui::Font::system(size));
    label->setTextColor(color);
    return label;
}

}  // namespace

ZQSMSHeaderView::ZQSMSHeaderView(ui::View *superview) : ui::View(ui::Rect(), superview)
{
    setBackgroundColor(ui::Color::clear());
    _topView = new ui::View(ui::Rect(), this);
    _topView->setBackgroundColor(ui::Color::whiteColor());
    _label1 = smsHeaderLabel(_topView, 12, UIColorQMConstant::zq_gray_600());
    _label1->setText(kLeftText);
    _smsCountLabel = smsHeaderLabel(_topView, 34, UIColorQMConstant::zq_orange_600());
    _label2 = smsHeaderLabel(_topView, 12, UIColorQMConstant::zq_gray_600());
    _label2->setText(kUnitText);
    _tipLabel = smsHeaderLabel(_topView, kTipFontSize, ui::Color::whiteColor());
    _tipLabel->setTextAlignment(ui::TextAlignment::Center);
    _tipLabel->setBackgroundColor(UIColorQMConstant::zq_red());
    _tipLabel->setNumberOfLines(1);
    _payButton = new ui::Button(ui::Button::Type::Custom, _topView);
    _payButton->setTitle(kPayTitle);
    _payButton->setTitleColor(ui::Color::whiteColor());
    _payButton->titleLabel()->setFont(ui::Font::system(16));
    _payButton->setBackgroundColor(UIColorQMConstant::zq_orange());
    _payButton->setCornerRadius(2);
    _payButton->addTarget(
        this, [this](ui::Control *) { payAction(); }, ui::Control::kTouchUpInside);

    _bottomView = new ui::View(ui::Rect(), this);
    _bottomView->setBackgroundColor(ui::Color::whiteColor());
    _label3 = smsHeaderLabel(_bottomView, 16, UIColorQMConstant::zq_gray_600());
    _label3->setText(kSwitchText);
    _switcher = new ui::Switch(ui::Rect(), _bottomView);
    _switcher->setOnTintColor(UIColorQMConstant::zq_orange());
    _switcher->addTarget(
        this, [this](ui::Control *sender) { switchAction(qobject_cast<ui::Switch *>(sender)); },
        ui::Control::kValueChanged);
    // Fills the views before a model arrives. All of them must exist by now, since showCorrectUI
    // uses them without a null check.
    showCorrectUI();
}

void ZQSMSHeaderView::setModel(const ZQSMSServiceInfoModelPtr &model)
{
    _model = model;
    showCorrectUI();
}

void ZQSMSHeaderView::showCorrectUI()
{
    const QString count = _model ? _model->remainCount : QString();
    _smsCountLabel->setText(count.isEmpty() ? kNoCount : count);
    _switcher->setOn(_model && _model->isOpenMessage);
    const QString message = _model ? _model->message : QString();
    // The tag's wanted width is worked out here and kept in _tipWidth; layoutSubviews only caps
    // it. A text 60.2 wide gives 61 + 11 = 72. An empty one gives 0, because the extra room alone
    // would leave a red strip 11 points wide.
    _tipLabel->setText(message);
    // Half the point size of room on each side of the text.
    _tipWidth = message.isEmpty()
        ? 0
        : std::ceil(_tipLabel->sizeThatFits(ui::Size(10000, 17)).width()) + kTipFontSize;
    // A longer or shorter count moves the unit text and the tag beside it, so new texts need new
    // frames.
    setNeedsLayout();
}

void ZQSMSHeaderView::payAction()
{
    if (_payCallback)
        _payCallback();
}

// The switch has already moved when this runs. Turning it off reports nothing until the alert is
// answered: cancel moves the switch back on, and another button reports false.
void ZQSMSHeaderView::switchAction(ui::Switch *sender)
{
    if (!sender)
        return;
    if (sender->isOn()) {
        if (_switchCallback)
            _switchCallback(true);
        return;
    }
    ui::AlertView::show(QString(), kCloseAlertMessage, kCancelTitle, {kConfirmTitle}, this,
        [this](ui::AlertView *alert, int index) {
            if (index == alert->cancelButtonIndex()) {
                _switcher->setOn(true);
                return;
            }
            if (_switchCallback)
                _switchCallback(false);
        });
}

void ZQSMSHeaderView::layoutSubviews()
{
    const double width = this->width();
    _topView->setFrame(ui::Rect(0, 0, width, kTopHeight));
    _bottomView->setFrame(ui::Rect(0, height() - kBottomHeight, width, kBottomHeight));

    const double margin = 15;
    const ui::Size buttonSize(80, 34);
    _payButton->setFrame(ui::Rect(width - margin - buttonSize.width(),
        (kTopHeight - buttonSize.height()) / 2, buttonSize.width(), buttonSize.height()));
    const ui::Size leftSize = _label1->sizeThatFits(ui::Size(width, kTopHeight));
    const ui::Size countSize = _smsCountLabel->sizeThatFits(ui::Size(width, kTopHeight));
    const double countTop = (kTopHeight - countSize.height()) / 2;
    const double countBottom = countTop + countSize.height();
    const double countLeft = margin + leftSize.width();
    // The small texts end 5 points above the bottom of the large count, so that the three read as
    // one line. A count 40 high spans 35 to 75 of the 110, so a text 15 high starts at 55.
    _label1->setFrame(
        ui::Rect(margin, countBottom - 5 - leftSize.height(), leftSize.width(), leftSize.height()));
    _smsCountLabel->setFrame(ui::Rect(countLeft, countTop, countSize.width(), countSize.height()));
    const double countRight = countLeft + countSize.width();
    const ui::Size unitSize = _label2->sizeThatFits(ui::Size(width, kTopHeight));
    _label2->setFrame(ui::Rect(
        countRight, countBottom - 5 - unitSize.height(), unitSize.width(), unitSize.height()));
    // The tag may grow until 10 points before the pay button. At width 375 the button starts at
    // 280; a count ending at 200 leaves 70, so a tag of 72 is cut to 70. A longer count gives 0
    // instead of a negative width.
    const double tipRoom = std::max(0.0, _payButton->frame().left() - 10 - countRight);
    _tipLabel->setFrame(ui::Rect(countRight, 28, std::min(_tipWidth, tipRoom), 17));

    const ui::Size switchSize = _switcher->sizeThatFits(ui::Size());
    _switcher->setFrame(ui::Rect(width - margin - switchSize.width(),
        (kBottomHeight - switchSize.height()) / 2, switchSize.width(), switchSize.height()));
    _label3->setFrame(ui::Rect(margin, 0, _switcher->frame().left() - 2 * margin, kBottomHeight));
}

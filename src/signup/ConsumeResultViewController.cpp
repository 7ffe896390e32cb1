/*
 * Shows the outcome of a confirmed lesson and leads on to the order's page. viewDidLoad copies the
 * properties into labels once, so they have to be set before the screen is pushed, and
 * viewDidLayoutSubviews places the views at fixed heights. The finish button calls onFinish, which
 * checks the address and pushes a web page onto the same navigation stack.
 */
#include "signup/ConsumeResultViewController.h"

#include "kit/ZQBGButton.h"
#include "shell/WebPageViewController.h"
#include "sys/Format.h"
#include "sys/Logger.h"
#include "ui/Font.h"
#include "ui/ImageView.h"
#include "ui/Label.h"
#include "ui/NavigationController.h"

#include <QUrl>

namespace {

const char *const kConsumeResultLog = "consume";

// The label starts with an empty frame and shows nothing until viewDidLayoutSubviews gives it one;
// the parent view owns it.
ui::Label *consumeResultLabel(ui::View *parent, double size, const ui::Color &color)
{
    auto *label = new ui::Label(ui::Rect(), parent);
    label->setFont(ui::Font::system(size));
    label->setTextColor(color);
    label->setTextAlignment(ui::TextAlignment::Center);
    return label;
}

}  // namespace

ConsumeResultViewController::ConsumeResultViewController(QObject *parent)
    : BaseViewController(parent)
{ }

void ConsumeResultViewController::viewDidLoad()
{
    BaseViewController::viewDidLoad();
    setBackArrow();
    setTitle(kTitle);
    view()->setBackgroundColor(ui::Color::whiteColor());
    const sys::Value detail(_orderDetail);

    _iconView = new ui::ImageView(ui::Image::named(QStringLiteral("ic_donesuccess")), view());
    _iconView->setContentMode(ui::View::ContentMode::AspectFit);
    _tipLabel = consumeResultLabel(view(), 18, ui::Color::rgb(61, 61, 61));
    _tipLabel->setText(_tipText);
    _timeLabel = consumeResultLabel(view(), 15, ui::Color::rgb(109, 109, 109));
    _timeLabel->setText(_payInfo);
    _lessonLabel = consumeResultLabel(view(), 13, ui::Color::rgb(157, 157, 157));
    // Arguments follow the format's order: subject, way, then the length as a double, so 1.5 reads
    // "1.5小时" and 2.0 reads "2小时".
    _lessonLabel->setText(sys::format("%@ %@ %g小时", detail["subject_name"].toString(QString("")),
        detail["lesson_way"].toString(QString("")), detail["total_length"].toDouble()));

    _finishButton = new ZQBGButton(ui::Rect(), ui::Color::rgb(252, 126, 35), view());
    _finishButton->setTitle(kFinishTitle);
    _finishButton->setTitleColor(ui::Color::whiteColor());
    _finishButton->titleLabel()->setFont(ui::Font::system(15));
    // The handler holds the screen weakly, so a tap delivered after it is gone does nothing.
    QPointer<ConsumeResultViewController> self(this);
    _finishButton->addTarget(
        this,
        [self](ui::Control *sender) {
            if (self)
                self->onFinish(sender);
        },
        ui::Control::kTouchUpInside);
}

void ConsumeResultViewController::viewDidLayoutSubviews()
{
    const double width = view()->bounds().width();
    _iconView->setFrame(ui::Rect((width - 70) / 2, 40, 70, 70));
    _tipLabel->setFrame(ui::Rect(15, 125, width - 30, 26));
    _timeLabel->setFrame(ui::Rect(15, 160, width - 30, 22));
    _lessonLabel->setFrame(ui::Rect(15, 188, width - 30, 18));
    // The button's top is the lesson line's top and height plus a gap of 8, which makes 214;
    // moving the lesson line means changing the 188 here as well.
    _finishButton->setFrame(ui::Rect(15, 188 + 18 + 8, width - 30, 50));
}

// Does nothing without a navigation stack. QUrl gives the scheme in lower case, so "HTTPS" passes
// too, while an empty address has no scheme and is refused like plain http.
void ConsumeResultViewController::onFinish(QObject *)
{
    ui::NavigationController *nav = navigationController();
    if (!nav)
        return;
    // The address holds the session token: never sent in the clear. The logger masks the
    // token's value in any line.
    if (QUrl(_detailUrl).scheme() != QLatin1String("https")) {
        sys::logError(kConsumeResultLog, "order page not opened, not https: %@", _detailUrl);
        return;
    }
    // The title and address are set before the push, so the page has both when it comes on screen.
    auto *page = new WebPageViewController();
    page->setTitle(kOrderPageTitle);
    page->setUrlPath(_detailUrl);
    nav->pushViewController(page, true);
}

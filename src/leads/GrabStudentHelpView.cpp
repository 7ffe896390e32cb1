/*
 * Shows a fixed help text as three sections of icon, heading and body above a close button. The
 * texts and spacing come from a constant table: initBase() turns each entry into views once, and
 * layoutSubviews() stacks them downwards from the title. The table, the section array and both
 * loops share the count of three and the same order. Closing takes the overlay out of its
 * superview and has it delete itself.
 */
#include "leads/GrabStudentHelpView.h"

#include "ui/Button.h"
#include "ui/Font.h"
#include "ui/ImageView.h"
#include "ui/Label.h"

namespace {

// One help section. The heights are given by hand and not measured, so a longer body text needs a
// larger bodyHeight or it will not fit its frame.
struct GrabStudentHelpSection {
    const char *icon;
    const char *heading;
    const char *body;
    double bodyHeight;
    double gapAbove;
};

// The order here is the order on screen. Another entry also means changing the size of _sections
// and the loops that count to 3.
const GrabStudentHelpSection kGrabStudentHelpSections[3] = {
    {"ic_rule", "参与规则", "老师身份生效即可参加，但是老师越活跃，详情页越丰富，成功率也越高", 30,
        18},
    {"ic_process", "参与流程", "收到生源——抢生源——学生和您沟通", 15, 12},
    {"ic_credit", "信用机制",
        "当学生确认成单后，需要引导学生通过Orbilo来购买您的课程。这将作为您在Orbilo平台的信用记录，"
        "会影响您后续获取生源的机会。",
        45, 12},
};

// Gives title, headings and bodies the same white on clear look; frames follow in
// layoutSubviews().
ui::Label *grabStudentHelpLabel(ui::View *parent, const QString &text, double size)
{
    auto *label = new ui::Label(ui::Rect(), parent);
    label->setText(text);
    label->setFont(ui::Font::system(size));
    label->setTextColor(ui::Color::whiteColor());
    label->setBackgroundColor(ui::Color::clear());
    return label;
}

}  // namespace

GrabStudentHelpView::GrabStudentHelpView(const ui::Rect &frame, ui::View *superview)
    : ui::View(frame, superview)
{
    initBase();
}

void GrabStudentHelpView::initBase()
{
    setBackgroundColor(ui::Color::hex(0x424242));
    _title = grabStudentHelpLabel(this, kTitle, 18);
    _title->setTextAlignment(ui::TextAlignment::Center);
    for (int i = 0; i < 3; ++i) {
        const GrabStudentHelpSection &s = kGrabStudentHelpSections[i];
        // Icon names are plain ASCII, so Latin-1 decoding is enough; the Chinese headings and
        // bodies below need UTF-8.
        _sections[i].icon = new ui::ImageView(ui::Image::named(QString::fromLatin1(s.icon)), this);
        _sections[i].heading = grabStudentHelpLabel(this, QString::fromUtf8(s.heading), 15);
        auto *body = grabStudentHelpLabel(this, QString::fromUtf8(s.body), 12);
        // Lets the body wrap over as many lines as its fixed height holds.
        body->setNumberOfLines(0);
        _sections[i].body = body;
        _sections[i].bodyHeight = s.bodyHeight;
    }
    _closeButton = new ui::Button(ui::Button::Type::Custom, this);
    _closeButton->setImage(ui::Image::named(kCloseImage));
    _closeButton->addTarget(
        this, [this](ui::Control *) { closeAction(); }, ui::Control::kTouchUpInside);
    setNeedsLayout();
}

void GrabStudentHelpView::closeAction()
{
    // The overlay vanishes at once, while the object lives on until control returns to the event
    // loop. A caller that kept a pointer must not use it after that.
    removeFromSuperview();
    // Off the window nothing owns the overlay any more; it goes once the tap is handled.
    deleteLater();
}

// Each section starts below the body of the one before, so a changed height moves everything under
// it. The title ends at 100, the first heading sits at 118 and its body runs from 144 to 174; the
// second section starts at 186, the third at 239, and the close button lands at 360.
void GrabStudentHelpView::layoutSubviews()
{
    ui::View::layoutSubviews();
    const double w = bounds().width();
    _title->setFrame(ui::Rect((w - 80) / 2, 80, 80, 20));
    double top = _title->frame().bottom();
    for (int i = 0; i < 3; ++i) {
        Section &s = _sections[i];
        top += kGrabStudentHelpSections[i].gapAbove;
        // The icon keeps the size of its image, and the heading starts 10 to the right of it, so
        // headings line up only if the icons are equally wide.
        const ui::Size iconSize = s.icon->image().size();
        s.icon->setFrame(ui::Rect(32, top, iconSize.width(), iconSize.height()));
        const double headingLeft = s.icon->frame().right() + 10;
        // Clamped at zero, as a narrow or not yet sized view would otherwise give a negative
        // width.
        s.heading->setFrame(ui::Rect(headingLeft, top, std::max(0.0, w - 20 - headingLeft), 18));
        const double bodyTop = s.heading->frame().bottom() + 8;
        s.body->setFrame(ui::Rect(35, bodyTop, std::max(0.0, w - 20 - 35), s.bodyHeight));
        top = s.body->frame().bottom();
    }
    const ui::Size closeSize = _closeButton->currentImage().size();
    _closeButton->setFrame(
        ui::Rect((w - closeSize.width()) / 2, top + 50, closeSize.width(), closeSize.height()));
}

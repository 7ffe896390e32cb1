/*
 * Builds the views of a teacher row once in the constructor and leaves their frames to
 * layoutSubviews, which derives them from the content view's current width. A derived cell
 * supplies the button titles and calls fill for the texts and avatar, while armButtons connects
 * the taps. Because rows are reused, both fill and armButtons have to run again each time a cell
 * is given another teacher.
 */
#include "institution/TeacherRowCell.h"

#include "framework/UIImageViewAliyun.h"
#include "framework/UIViewBorders.h"
#include "framework/ZQObjectButton.h"

#include "common/NSDateCategory.h"
#include "sys/Format.h"
#include "ui/Font.h"
#include "ui/ImageView.h"
#include "ui/Label.h"

namespace {

const ui::Color kTeacherRowLineColor = ui::Color::rgb(221, 221, 221);
const ui::Color kTeacherRowGreyText = ui::Color::rgb(109, 109, 109);

}  // namespace

TeacherRowCell::TeacherRowCell(const QString &reuseIdentifier, const QStringList &buttonTitles)
    : ui::TableViewCell(Style::Default, reuseIdentifier)
{
    _infoView = new ui::View(ui::Rect(), contentView());
    _infoView->setBackgroundColor(ui::Color::whiteColor());
    _avatar = new ui::ImageView(ui::Image::named(kAvatarPlaceholder), _infoView);
    _avatar->setContentMode(ui::View::ContentMode::AspectFill);
    // Half of 50 is 25, which turns the square avatar into a circle once it is clipped.
    _avatar->setCornerRadius(kAvatarSide / 2);
    _avatar->setClipsToBounds(true);
    _nameLabel = new ui::Label(ui::Rect(), _infoView);
    _nameLabel->setFont(ui::Font::system(16));
    _nameLabel->setTextColor(ui::Color::rgb(51, 51, 51));
    _courseNumLabel = new ui::Label(ui::Rect(), _infoView);
    _evaluateLabel = new ui::Label(ui::Rect(), _infoView);
    _addDateLabel = new ui::Label(ui::Rect(), _infoView);
    // These three labels share one look; the name above them is larger and darker.
    for (ui::Label *label : {_courseNumLabel, _evaluateLabel, _addDateLabel}) {
        label->setFont(ui::Font::system(13));
        label->setTextColor(kTeacherRowGreyText);
    }
    UIViewBorders::addBottomBorderWithHeight(_infoView, 0.5, kTeacherRowLineColor, 15, 15, 0);
    for (size_t i = 0; i < _buttons.size(); ++i) {
        auto *button = new ZQObjectButton(ui::Button::Type::Custom, contentView());
        button->setBackgroundColor(ui::Color::whiteColor());
        // The value() lookup gives an empty title when fewer than three titles are passed, instead
        // of reading past the list.
        button->setTitle(buttonTitles.value(qsizetype(i)));
        button->titleLabel()->setFont(ui::Font::system(14));
        button->setTitleColor(kTeacherRowGreyText);
        // A divider stands only between buttons: indexes 0 and 1 get a right border, index 2 none.
        if (i + 1 < _buttons.size())
            UIViewBorders::addRightBorderWithWidth(button, 0.5, kTeacherRowLineColor, 0, 10, 10);
        _buttons[i] = button;
    }
    _bottomBand = new ui::View(ui::Rect(), contentView());
    _bottomBand->setBackgroundColor(ui::Color::rgb(247, 247, 250));
}

void TeacherRowCell::armButtons(QObject *context, const std::array<ButtonAction, 3> &actions)
{
    // Actions are matched to buttons by position, in the same left-to-right order as the titles.
    for (size_t i = 0; i < _buttons.size(); ++i)
        _buttons[i]->setTapAction(context, actions[i]);
}

void TeacherRowCell::fill(const QString &avatarUrl, const QString &name, qint64 courseNum,
    qint64 commentNum, double createSeconds)
{
    // The image is requested for the avatar's 50-point square, with the same placeholder the
    // constructor shows.
    UIImageViewAliyun::setAliyunImageWithURL(_avatar, avatarUrl,
        ui::Image::named(kAvatarPlaceholder), ui::Size(kAvatarSide, kAvatarSide));
    _nameLabel->setText(name);
    _courseNumLabel->setText(sys::format(kCourseNumFormat, courseNum));
    _evaluateLabel->setText(sys::format(kEvaluateFormat, commentNum));
    _addDateLabel->setText(sys::format(kAddDateFormat, NSDateCategory::dayString(createSeconds)));
}

void TeacherRowCell::layoutSubviews()
{
    // The base class lays out first, so the content view's size is read after its pass.
    ui::TableViewCell::layoutSubviews();
    const double w = contentView()->width();
    _infoView->setFrame(ui::Rect(0, 0, w, kInfoHeight));
    _avatar->setFrame(ui::Rect(15, 20, kAvatarSide, kAvatarSide));
    // The text column starts at 15 + 50 + 12 = 77; in a cell 375 wide it is 375 - 77 - 15 = 283
    // wide.
    const double textX = 15 + kAvatarSide + 12;
    const double textW = w - textX - 15;
    _nameLabel->setFrame(ui::Rect(textX, 16, textW, 22));
    // Courses and reviews take a third of the text column each; the date has its own line and the
    // full width.
    const double third = textW / 3;
    _courseNumLabel->setFrame(ui::Rect(textX, 44, third, 18));
    _evaluateLabel->setFrame(ui::Rect(textX + third, 44, third, 18));
    _addDateLabel->setFrame(ui::Rect(textX, 64, textW, 18));
    const double buttonW = w / 3;
    for (size_t i = 0; i < _buttons.size(); ++i) {
        const double x = double(i) * buttonW;
        // The last button takes what is left of the width rather than a computed third, so
        // rounding cannot leave a gap at the right edge.
        const double width = i + 1 < _buttons.size() ? buttonW : w - x;
        _buttons[i]->setFrame(ui::Rect(x, kInfoHeight, width, kButtonHeight));
    }
    const double bandY = kInfoHeight + kButtonHeight;
    // The band fills what is below 90 + 45 = 135: 10 points in a row 145 high. A shorter cell
    // gives it height 0, not a negative one.
    _bottomBand->setFrame(ui::Rect(0, bandY, w, std::max(0.0, contentView()->height() - bandY)));
}

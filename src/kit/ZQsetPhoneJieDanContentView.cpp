/*
 * Builds the number field and the notice once, in the constructor, and filters what is typed into
 * the field. The layout runs top down: the notice is placed from the field's frame, and the
 * content height follows from the notice's frame. Widths are taken from the view's frame at
 * construction.
 */
#include "kit/ZQsetPhoneJieDanContentView.h"

#include "api/NSStringutils.h"
#include "framework/UIColorQMConstant.h"
#include "ui/Label.h"

#include <algorithm>

namespace {
constexpr double kJieDanFieldTop = 20;
constexpr double kJieDanFieldHeight = 44;
constexpr double kJieDanSide = 10;
constexpr double kJieDanContentBottom = 30;
}  // namespace

ZQsetPhoneJieDanContentView::ZQsetPhoneJieDanContentView(const ui::Rect &frame, ui::View *superview)
    : ZQKeyboardScrollView(frame, superview)
{
    setupSubView();
}

void ZQsetPhoneJieDanContentView::setupSubView()
{
    const double w = frame().width();
    auto *phone = new ui::TextField(ui::Rect(0, kJieDanFieldTop, w, kJieDanFieldHeight), this);
    phone->setObjectName(QStringLiteral("phone"));
    phone->setBackgroundColor(ui::Color::whiteColor());
    phone->setTextColor(UIColorQMConstant::zq_gray_600());
    phone->setFont(ui::Font::system(15));
    phone->setKeyboardType(ui::KeyboardType::NumberPad);
    // Blank padding: the number starts 10 in from the edge, level with the notice text below.
    phone->setLeftView(new ui::View(ui::Rect(0, 0, 10, kJieDanFieldHeight)));
    phone->setLeftViewMode(ui::TextField::ViewMode::Always);
    phone->setDelegate(this);
    _phone = phone;

    const ui::Font noticeFont = ui::Font::system(13);
    // A frame narrower than 20, such as the default empty one, would otherwise give a negative
    // width.
    const double noticeWidth = std::max(0.0, w - 2 * kJieDanSide);
    const double noticeHeight
        = NSStringutils::stringHeightWithFont(kNoticeText, noticeFont, noticeWidth);
    auto *notice = new ui::Label(
        ui::Rect(kJieDanSide, phone->frame().bottom() + 10, noticeWidth, noticeHeight), this);
    notice->setObjectName(QStringLiteral("noticeLabel"));
    notice->setTextColor(UIColorQMConstant::zq_gray_500());
    notice->setFont(noticeFont);
    notice->setNumberOfLines(0);
    notice->setText(kNoticeText);
    _noticeLabel = notice;

    // The notice starts at 20 + 44 + 10 = 74, so one 60 high gives a content height of 74 + 60 +
    // 30 = 164.
    setContentSize(ui::Size(w, notice->frame().bottom() + kJieDanContentBottom));
}

bool ZQsetPhoneJieDanContentView::shouldChangeCharactersInRange(
    ui::TextField *field, const ui::TextRange &range, const QString &replacement)
{
    Q_UNUSED(range);
    if (field != _phone)
        return true;
    // Deleting passes, because an empty replacement has no character to fail the test. A paste is
    // taken or refused whole: "138-00" is refused for its dash. The explicit range keeps out the
    // digits of other scripts, which QChar::isDigit would accept.
    return std::all_of(replacement.cbegin(), replacement.cend(),
        [](QChar c) { return c >= QLatin1Char('0') && c <= QLatin1Char('9'); });
}

/*
 * Shows one coupon batch as a table row read from a server dictionary. setCellInfo stores the
 * dictionary and updateUI turns it into texts, with the status choosing the background picture and
 * the text colours together. layoutSubviews sizes the picture from the content view, then places
 * the labels in the picture's own coordinates.
 */
#include "wallet/CouponCell.h"

#include "api/NSDictionaryJsonObject.h"
#include "sys/Format.h"
#include "ui/Font.h"
#include "ui/Image.h"
#include "ui/ImageView.h"
#include "ui/Label.h"

namespace {

// The coupon picture's place in the row: the rows stand apart by the margins.
constexpr double kCouponCellSide = 15;
// Applied above and below the picture, so an 85 high row leaves it 75 and neighbouring pictures
// stand 10 apart.
constexpr double kCouponCellGap = 5;
constexpr double kCouponCellTextLeft = 108;
constexpr double kCouponCellTextRight = 15;
constexpr double kCouponCellLineHeight = 14;
// Stretching keeps these borders at their own size; the 100 wide one ends before the text column
// at 108.
const ui::EdgeInsets kCouponCellCaps{8, 100, 8, 10};
const ui::Color kCouponCellOrange = ui::Color::rgb(252, 126, 35);
const ui::Color kCouponCellGrey = ui::Color::rgb(157, 157, 157);
const ui::Color kCouponCellDark = ui::Color::rgb(109, 109, 109);

// The frame stays empty here, since layoutSubviews sets it.
ui::Label *couponCellLabel(double size, ui::View *parent)
{
    auto *label = new ui::Label(ui::Rect(), parent);
    label->setFont(ui::Font::system(size));
    label->setBackgroundColor(ui::Color::clear());
    return label;
}

}  // namespace

CouponCell::CouponCell(const QString &reuseIdentifier)
    : ui::TableViewCell(ui::TableViewCell::Style::Default, reuseIdentifier)
{
    setSelectionStyle(SelectionStyle::Gray);
    setBackgroundColor(ui::Color::clear());
    contentView()->setBackgroundColor(ui::Color::clear());
    // The labels become children of the picture, not of the content view, so their frames move
    // with it.
    _bgImageView = new ui::ImageView(ui::Image(), contentView());
    _moneyLbl = couponCellLabel(18, _bgImageView);
    _obtainedLbl = couponCellLabel(12, _bgImageView);
    _conditionLbl = couponCellLabel(12, _bgImageView);
    _validDateLbl = couponCellLabel(12, _bgImageView);
    // Grey for usable and expired coupons alike, which is why updateUI leaves this colour alone.
    _validDateLbl->setTextColor(kCouponCellGrey);
}

double CouponCell::cellHeightWithInfo(const sys::Value &, const ui::IndexPath &)
{
    return kHeight;
}

bool CouponCell::isUsableStatus(qint64 status)
{
    return status == 0 || status == 1;
}

void CouponCell::setCellInfo(const sys::Value &info)
{
    // A reused row keeps nothing of its former coupon, because updateUI sets each text, the
    // picture and the varying colours again.
    _dicCouponInfo = info;
    updateUI();
}

void CouponCell::updateUI()
{
    using namespace NSDictionaryJsonObject;
    const sys::Value &c = _dicCouponInfo;
    // A coupon without a status counts as 1, which is usable.
    _type = integerValueForKey(c, QStringLiteral("status"), 1);
    const bool usable = isUsableStatus(_type);
    _bgImageView->setImage(ui::Image::named(usable ? kNormalImage : kExpiredImage)
                               .resizable(kCouponCellCaps, ui::Image::ResizingMode::Stretch));
    _moneyLbl->setText(sys::format("￥%d", integerValueForKey(c, QStringLiteral("value"), 0)));
    _moneyLbl->setTextColor(usable ? kCouponCellOrange : kCouponCellGrey);
    _obtainedLbl->setText(
        sys::format("已领取%d/%d张", integerValueForKey(c, QStringLiteral("recvCount"), 0),
            integerValueForKey(c, QStringLiteral("totalCount"), 0)));
    // Only -1 means no condition; 100 reads as 满100元使用.
    const qint64 require = integerValueForKey(c, QStringLiteral("requireVal"), 0);
    _conditionLbl->setText(require == kNoCondition ? QStringLiteral("无条件使用")
                                                   : sys::format("满%d元使用", require));
    _obtainedLbl->setTextColor(usable ? kCouponCellDark : kCouponCellGrey);
    _conditionLbl->setTextColor(usable ? kCouponCellDark : kCouponCellGrey);
    // The server's date texts are shown unparsed.
    _validDateLbl->setText(sys::format("有效期%@至%@",
        stringValueForKey(c, QStringLiteral("effectTime"), kDefaultDate),
        stringValueForKey(c, QStringLiteral("expireTime"), kDefaultDate)));
}

void CouponCell::layoutSubviews()
{
    ui::TableViewCell::layoutSubviews();
    const ui::Rect content = contentView()->bounds();
    _bgImageView->setFrame(ui::Rect(kCouponCellSide, kCouponCellGap,
        content.width() - 2 * kCouponCellSide, content.height() - 2 * kCouponCellGap));
    // Read after the picture got its frame. A content width of 320 gives a picture of 290 and a
    // text width of 290 - 108 - 15 = 167.
    const ui::Rect box = _bgImageView->bounds();
    const double textWidth = box.width() - kCouponCellTextLeft - kCouponCellTextRight;
    _moneyLbl->setFrame(ui::Rect(12, 34, 70, 20));
    _obtainedLbl->setFrame(ui::Rect(kCouponCellTextLeft, 21, textWidth, kCouponCellLineHeight));
    _conditionLbl->setFrame(ui::Rect(
        kCouponCellTextLeft, _obtainedLbl->frame().bottom(), textWidth, kCouponCellLineHeight));
    // Measured from the bottom: in a 75 high picture it starts at 75 - 10 - 14 = 51, just below
    // the condition, which ends at 49.
    _validDateLbl->setFrame(ui::Rect(kCouponCellTextLeft, box.height() - 10 - kCouponCellLineHeight,
        textWidth, kCouponCellLineHeight));
}

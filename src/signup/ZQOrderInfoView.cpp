/*
 * Builds the order block once and refills it from a single keyed detail. The constructor creates
 * the labels, picture and buttons with empty frames; setDic() stores the detail, rewrites the
 * texts and picture at once through fillTexts() and asks for a layout. layoutSubviews() then
 * measures the new texts and places the frames, so it must run after a text change or the widths
 * stay those of the old text. Amounts are shown as the strings they arrive as, with no arithmetic.
 * The copy button reads the same stored detail.
 */
#include "signup/ZQOrderInfoView.h"

#include "api/NSDictionaryJsonObject.h"
#include "api/NSStringutils.h"
#include "framework/AsynImageView.h"
#include "framework/ProgressHUD.h"
#include "framework/UIColorQMConstant.h"
#include "framework/UIImageutils.h"
#include "sys/Format.h"
#include "sys/Pasteboard.h"
#include "ui/Button.h"
#include "ui/Font.h"
#include "ui/Label.h"
#include "ui/Screen.h"

namespace {

constexpr double kInfoInset = 15;
constexpr double kInfoHeaderHeight = 40;
constexpr double kInfoBandHeight = 86;
constexpr double kInfoPictureSide = 60;
constexpr double kInfoPictureTop = 12;
constexpr double kInfoSmallLine = 14;
// A title measured taller than this counts as wrapped and gets the fixed height kInfoTitleCut,
// enough for its two lines; a lower one keeps its measured height.
constexpr double kInfoTitleLimit = 25;
constexpr double kInfoTitleCut = 34;
constexpr double kInfoRowHeight = 13;
// Distance from the band's bottom to the separator, fixed rather than summed from the rows. The
// rows use 111 points of it (10 + 4 x 13 + 3 x 8 + 10 + 15), so adding a row or enlarging one
// means raising this and kHeight too.
constexpr double kInfoLineGap = 128;
constexpr double kCopyShowSeconds = 1;

// These three arrays run in parallel: index i gives the caption, the key and the format of price
// row i. They hold four entries, while the paid row at index 4 is handled separately. The minus
// sign comes from the format, so a coupon of "20" shows as "-￥20".
const char *const kInfoRowCaptions[] = {"课程总价", "优惠券", "苹果支付渠道费", "支付手续费"};
const char *const kInfoRowKeys[] = {"courseTotalPrice", "coupon", "appleChannelCost", "poundage"};
const char *const kInfoRowFormats[] = {"￥%@", "-￥%@", "-￥%@", "-￥%@"};

}  // namespace

// Attaches no tap handler; whoever holds the button adds one. The disabled colour is set here so
// that disabling the button is enough to grey it.
ui::Button *ZQOrderInfoView::makeRemarkButton(const QString &title, ui::View *parent)
{
    auto *button = new ui::Button(ui::Button::Type::Custom, parent);
    button->setTitle(title);
    button->titleLabel()->setFont(ui::Font::system(13));
    button->setTitleColor(UIColorQMConstant::zq_orange());
    button->setTitleColor(UIColorQMConstant::zq_gray_300(), ui::Control::kDisabled);
    return button;
}

ui::Label *ZQOrderInfoView::makeHeaderLabel(const QString &title, ui::View *parent)
{
    auto *label = new ui::Label(ui::Rect(), parent);
    label->setBackgroundColor(ui::Color::clear());
    label->setFont(ui::Font::system(15));
    label->setTextColor(UIColorQMConstant::zq_gray_600());
    label->setText(title);
    return label;
}

ZQOrderInfoView::ZQOrderInfoView(const ui::Rect &frame, ui::View *superview)
    : ui::View(frame, superview)
{
    setBackgroundColor(ui::Color::whiteColor());
    _headerLabel = makeHeaderLabel(QStringLiteral("订单信息"), this);
    _seeReMarks = makeRemarkButton(QStringLiteral("查看备注"), this);
    _courseBand = new ui::View(ui::Rect(), this);
    _courseBand->setBackgroundColor(UIColorQMConstant::zq_gray_50());
    _pictureView = new AsynImageView(ui::Rect(), _courseBand);
    // An empty address with a plain grey image leaves just the placeholder until a detail arrives.
    _pictureView->setImageWithURL(
        QUrl(), UIImageutils::imageWithColor(UIColorQMConstant::zq_gray_200()));
    _priceLabel = labelWithFont(ui::Font::system(13), UIColorQMConstant::zq_gray_600());
    _titleLabel = labelWithFont(ui::Font::system(13), UIColorQMConstant::zq_gray_600());
    _titleLabel->setNumberOfLines(2);
    _countLabel = labelWithFont(ui::Font::system(13), UIColorQMConstant::zq_gray_400());
    _countLabel->setTextAlignment(ui::TextAlignment::Right);
    _typeLabel = labelWithFont(ui::Font::system(13), UIColorQMConstant::zq_gray_400());
    // labelWithFont() parents its labels to the whole block. These four are moved into the band
    // because layoutSubviews() gives them band-relative frames; left outside, a top of 12 would
    // land in the header.
    for (ui::Label *label :
        {_priceLabel.data(), _titleLabel.data(), _countLabel.data(), _typeLabel.data()})
        _courseBand->addSubview(label);
    // Four price rows, then the paid row at index 4 in larger type with an orange value. Titles
    // and values are appended in step, so the same index in both lists is one row.
    for (int i = 0; i < 5; ++i) {
        const bool paid = i == 4;
        _rowTitles.append(labelWithFont(ui::Font::system(paid ? 14 : 12),
            paid ? UIColorQMConstant::zq_gray_600() : UIColorQMConstant::zq_gray_400()));
        ui::Label *value = labelWithFont(ui::Font::system(paid ? 14 : 12),
            paid ? UIColorQMConstant::zq_orange() : UIColorQMConstant::zq_gray_400());
        value->setTextAlignment(ui::TextAlignment::Right);
        _rowValues.append(value);
        // The test for the paid row also keeps index 4 from reading past the four captions.
        _rowTitles.last()->setText(
            paid ? QStringLiteral("实付款") : QString::fromUtf8(kInfoRowCaptions[i]));
    }
    _line = new ui::View(ui::Rect(), this);
    _line->setBackgroundColor(UIColorQMConstant::zq_gray_100());
    for (int i = 0; i < 4; ++i)
        _lines.append(labelWithFont(ui::Font::system(12), UIColorQMConstant::zq_gray_400()));
    _copyButton = new ui::Button(ui::Button::Type::Custom, this);
    _copyButton->setTitle(QStringLiteral("复制"));
    _copyButton->titleLabel()->setFont(ui::Font::system(11));
    _copyButton->setTitleColor(UIColorQMConstant::zq_gray_400());
    _copyButton->setBorderWidth(1);
    _copyButton->setBorderColor(UIColorQMConstant::zq_gray_400());
    _copyButton->setCornerRadius(4);
    _copyButton->addTarget(
        this, [this](ui::Control *) { copyAction(); }, ui::Control::kTouchUpInside);
    // Has to come last: fillTexts() dereferences the labels and indexes five row values and four
    // lines. With no detail yet, it leaves the fixed captions and currency signs with empty
    // values.
    fillTexts();
}

// The QPointer members only observe the subviews, so nothing is deleted through them here.
ZQOrderInfoView::~ZQOrderInfoView() = default;

ui::Label *ZQOrderInfoView::labelWithFont(const ui::Font &font, const ui::Color &color)
{
    auto *label = new ui::Label(ui::Rect(), this);
    label->setBackgroundColor(ui::Color::clear());
    label->setFont(font);
    label->setTextColor(color);
    return label;
}

// The layout request matters as much as the texts, since the price, title and count frames depend
// on measured text.
void ZQOrderInfoView::setDic(const sys::Value &dic)
{
    _dic = dic;
    fillTexts();
    setNeedsLayout();
}

// Rewrites each value from _dic, so nothing of an earlier detail remains. Without a detail the
// picture address stays empty, because the size suffix alone would already form a non-empty
// string. At scale 2 the 60-point picture is requested as "120w_120h"; the second @ in the format
// is literal text.
void ZQOrderInfoView::fillTexts()
{
    // No address while no detail is present.
    const QString address = _dic.isNothing()
        ? QString()
        : sys::format("%@@0e_%dw_%dh_1c_0i_1o_90Q_1x.png", text("coursePictureUrl"),
            int(ui::Screen::scale() * kInfoPictureSide),
            int(ui::Screen::scale() * kInfoPictureSide));
    _pictureView->setImageWithURL(address.isEmpty() ? QUrl() : QUrl(address),
        UIImageutils::imageWithColor(UIColorQMConstant::zq_gray_200()));
    _priceLabel->setText(sys::format("￥%@/课时", text("coursePrice")));
    _titleLabel->setText(text("className"));
    _countLabel->setText(sys::format("x%@", text("buyCount")));
    _typeLabel->setText(sys::format("课型：%@", text("courseName")));
    for (int i = 0; i < 4; ++i) {
        _rowValues[i]->setText(
            sys::format(QString::fromUtf8(kInfoRowFormats[i]), text(kInfoRowKeys[i])));
    }
    _rowValues[4]->setText(sys::format("￥%@", text("realIncome")));
    // The order here fixes the line positions: the order number must stay at index 2, because the
    // copy button is placed beside that line.
    const QString texts[] = {sys::format("课程计划：%@", text("coursePlan")),
        sys::format(
            "课消金额：已消课 ￥%@, 待消课￥%@", text("hasConfirmed"), text("pendingConfirm")),
        sys::format("订单编号：%@", text("purchaseId")),
        sys::format("创建时间：%@", text("orderTimeStr"))};
    for (int i = 0; i < 4; ++i)
        _lines[i]->setText(texts[i]);
}

QString ZQOrderInfoView::text(const char *key) const
{
    return NSDictionaryJsonObject::stringValueForKey(_dic, QString::fromLatin1(key), QString(""));
}

// The order is fixed: four band labels, five title and value pairs, then four lines, 18 in all.
// The paid value is at index 13 and the order number line at 16.
QList<ui::Label *> ZQOrderInfoView::labels() const
{
    QList<ui::Label *> all{_titleLabel, _priceLabel, _countLabel, _typeLabel};
    for (int i = 0; i < _rowTitles.size(); ++i)
        all << _rowTitles[i] << _rowValues[i];
    for (const QPointer<ui::Label> &line : _lines)
        all << line;
    return all;
}

// Takes the bare number from _dic at the time of the tap, not the label's text, which carries a
// caption in front.
void ZQOrderInfoView::copyAction()
{
    sys::Pasteboard::setString(text("purchaseId"));
    ProgressHUD::showMessage(kCopiedText, this, kCopyShowSeconds);
}

void ZQOrderInfoView::layoutSubviews()
{
    ui::View::layoutSubviews();
    const double w = width();
    _headerLabel->setFrame(ui::Rect(kInfoInset, 0, w / 2, kInfoHeaderHeight));
    _seeReMarks->setFrame(ui::Rect(w - 10 - 90, 0, 90, kInfoHeaderHeight));

    // The course band.
    _courseBand->setFrame(ui::Rect(0, kInfoHeaderHeight, w, kInfoBandHeight));
    _pictureView->setFrame(
        ui::Rect(kInfoInset, kInfoPictureTop, kInfoPictureSide, kInfoPictureSide));
    const double pictureRight = kInfoInset + kInfoPictureSide;
    // The price is measured first because the title gets what it leaves. With w = 375 and a price
    // 60 wide, the price starts at 300 and the title runs from 85 to 285, keeping a gap of 15. The
    // clamp to zero covers a view too narrow for both.
    const double rightTextWidth
        = NSStringutils::stringLengthWithFont(_priceLabel->text(), _priceLabel->font());
    _priceLabel->setFrame(ui::Rect(
        w - kInfoInset - rightTextWidth, kInfoPictureTop + 2, rightTextWidth, kInfoSmallLine));
    const double titleWidth
        = std::max(0.0, w - pictureRight - 10 - kInfoInset - rightTextWidth - kInfoInset);
    const double titleHeight
        = NSStringutils::stringHeightWithFont(_titleLabel->text(), _titleLabel->font(), titleWidth);
    _titleLabel->setFrame(ui::Rect(pictureRight + 10, kInfoPictureTop, titleWidth,
        titleHeight > kInfoTitleLimit ? kInfoTitleCut : titleHeight));
    const double countWidth
        = NSStringutils::stringLengthWithFont(_countLabel->text(), _countLabel->font());
    // Uses the price label's new frame, so the price must be placed before it: 14 + 14 + 10 puts
    // the count at 38.
    _countLabel->setFrame(ui::Rect(w - kInfoInset - countWidth, _priceLabel->frame().bottom() + 10,
        countWidth, kInfoSmallLine));
    // Bottom-aligned with the picture: 12 + 60 - 14 = 58, ending at 72 inside the band.
    _typeLabel->setFrame(ui::Rect(pictureRight + 10,
        kInfoPictureTop + kInfoPictureSide - kInfoSmallLine, 300, kInfoSmallLine));

    // The price rows.
    const double bandBottom = kInfoHeaderHeight + kInfoBandHeight;
    const double half = w / 2 - kInfoInset;
    double y = bandBottom + 10;
    for (int i = 0; i < 4; ++i) {
        _rowTitles[i]->setFrame(ui::Rect(kInfoInset, y, half, kInfoRowHeight));
        _rowValues[i]->setFrame(ui::Rect(w / 2 - kInfoInset, y, half, kInfoRowHeight));
        // The last gap is wider, to set the paid row apart: the rows start at 136, 157, 178 and
        // 199, the paid row at 222.
        y += kInfoRowHeight + (i < 3 ? 8 : 10);
    }
    _rowTitles[4]->setFrame(ui::Rect(kInfoInset, y, half, 15));
    _rowValues[4]->setFrame(ui::Rect(w / 2 - kInfoInset, y, half, 15));

    // Consumption, order number and time.
    const double lineTop = bandBottom + kInfoLineGap;
    _line->setFrame(ui::Rect(kInfoInset, lineTop, w - 2 * kInfoInset, 1));
    // The lines start at 270, 292, 314 and 336 and end at 349, which leaves 15 points below them
    // within kHeight.
    y = lineTop + 1 + 15;
    for (int i = 0; i < 4; ++i) {
        _lines[i]->setFrame(ui::Rect(kInfoInset, y, w - 2 * kInfoInset, kInfoRowHeight));
        y += kInfoRowHeight + 9;
    }
    // Hangs from the line above the order number: 292 + 13 + 6 = 311, so the 20-point button is
    // centred on the 13-point line at 314. The lines must be framed first.
    _copyButton->setFrame(ui::Rect(w - 80, _lines[1]->frame().bottom() + 6, 65, 20));
}

#include "home/ZQTransformStatisticsViewController.h"

#include "api/APIInstitutionWrapper.h"
#include "framework/ProgressHUDSimple.h"
#include "framework/UIColorQMConstant.h"
#include "home/StatisticsSupport.h"
#include "ui/Button.h"
#include "ui/Font.h"
#include "ui/Label.h"
#include "ui/ScrollView.h"
#include "ui/Text.h"

namespace {

constexpr double kFunnelContentTop = 10;
constexpr double kFunnelSideMargin = 15;
constexpr double kFunnelTwoWeeksHeight = 320;
constexpr double kFunnelCumulativeHeight = 240;
constexpr double kFunnelTipsGap = 30;
constexpr double kFunnelTipsHeight = 120;
constexpr double kFunnelTipLineHeight = 15;
constexpr double kFunnelTipLineGap = 10;
constexpr double kFunnelTipsTail = 50;
const QString kFunnelIncomeTwoWeeksColour = QStringLiteral("#0D6DE6");
const QString kFunnelIncomeTotalColour = QStringLiteral("#278EF6");

const QStringList kFunnelTips{QStringLiteral("分享主页、课程，提升页面浏览量"),
    QStringLiteral("主动联系学生并及时回复咨询，拓展潜在生源"),
    QStringLiteral("提升上课质量，介绍并鼓励学生购买更多课程")};

// The figure followed by its unit in the 12-point font.
ui::AttributedString getCountStr(const QString &count, const QString &unit)
{
    ui::AttributedString text(count);
    ui::TextAttributes small;
    small.font = ui::Font::system(12);
    text.append(unit, small);
    return text;
}

}  // namespace

ZQTransformStatisticsViewController::ZQTransformStatisticsViewController(QObject *parent)
    : BaseViewController(parent)
{ }

std::array<QString, 4> ZQTransformStatisticsViewController::figureTexts(
    const sys::Value &dic, bool twoWeeks)
{
    std::array<QString, 4> out{QString(""), QString(""), QString(""), QString("")};
    const sys::Value period = dic[twoWeeks ? kTwoWeeksKey : kTotalKey];
    QString rate;
    if (period.dictionary()) {
        out[0] = period["pv"].toString(QString(""));
        out[1] = period["order_count"].toString(QString(""));
        if (twoWeeks)
            rate = period["order_rate"].toString(QString(""));
        // Income is money: shown from its exact decimal, never through a binary float.
        const std::optional<sys::Decimal> income = StatisticsSupport::readDecimal(period["income"]);
        out[3] = StatisticsSupport::formatMoney(income.value_or(sys::Decimal()));
    }
    out[2] = StatisticsSupport::numberG(sys::Value(rate)) + u'%';
    return out;
}

void ZQTransformStatisticsViewController::viewDidLoad()
{
    BaseViewController::viewDidLoad();
    setTitle(kTitle);
    _type = true;
    setRightButton([this](QObject *) { toIntroduce(); }, StatisticsSupport::kHelpImage);
    setBackArrow();
    setupheaderView();
    setupScrollView();
    requestServer();
}

void ZQTransformStatisticsViewController::setupheaderView()
{
    const double half = view()->width() / 2;
    const auto makeTab = [this](const QString &title, double x) {
        auto *tab = new ui::Button(ui::Button::Type::Custom, view());
        tab->setFrame(ui::Rect(x, 0, view()->width() / 2, kTabHeight));
        tab->setBackgroundColor(ui::Color::whiteColor());
        tab->setTitle(title);
        tab->titleLabel()->setFont(ui::Font::system(14));
        tab->setTitleColor(UIColorQMConstant::zq_gray_400());
        tab->setTitleColor(UIColorQMConstant::zq_blue(), ui::Control::kSelected);
        return tab;
    };
    _button1 = makeTab(kTwoWeeksTab, 0);
    _button2 = makeTab(kTotalTab, half);
    _button1->setSelected(true);
    _button1->addTarget(
        this, [this](ui::Control *) { button1Action(); }, ui::Control::kTouchUpInside);
    _button2->addTarget(
        this, [this](ui::Control *) { button2Action(); }, ui::Control::kTouchUpInside);
}

ui::View *ZQTransformStatisticsViewController::makeBand(
    const QString &caption, const QString &colour, ui::Label **figure)
{
    auto *band = new ui::View(ui::Rect(0, 0, _contentView->width(), kBandHeight), _contentView);
    band->setBackgroundColor(ui::Color::hex(colour));
    band->setClipsToBounds(true);
    auto *captionLabel = new ui::Label(ui::Rect(15, 30, 100, 20), band);
    captionLabel->setText(caption);
    captionLabel->setFont(ui::Font::bold(17));
    captionLabel->setTextColor(ui::Color::whiteColor());
    auto *figureLabel = new ui::Label(ui::Rect(115, 25, _contentView->width() - 130, 30), band);
    figureLabel->setFont(ui::Font::bold(26));
    figureLabel->setTextColor(ui::Color::whiteColor());
    figureLabel->setTextAlignment(ui::TextAlignment::Right);
    *figure = figureLabel;
    return band;
}

void ZQTransformStatisticsViewController::setupScrollView()
{
    const double width = view()->width();
    _scrolleView = new ui::ScrollView(
        ui::Rect(0, kTabHeight, width,
            view()->height() - kTabHeight - StatisticsSupport::barsHeight(this)),
        view());
    _scrolleView->setAutoresizingMask(ui::View::kFlexibleWidth | ui::View::kFlexibleHeight);
    _scrolleView->setBackgroundColor(UIColorQMConstant::zq_gray_100());
    _contentView = new ui::View(ui::Rect(kFunnelSideMargin, kFunnelContentTop,
                                    width - 2 * kFunnelSideMargin, kFunnelTwoWeeksHeight),
        _scrolleView);
    _contentView->setClipsToBounds(true);
    _contentView->setCornerRadius(4);
    _contentView->setBackgroundColor(ui::Color::clear());
    _fangwenCountView
        = makeBand(QStringLiteral("浏览量"), QStringLiteral("#7BBBFC"), &_fangwenCount);
    _zixunCountView = makeBand(QStringLiteral("成单量"), QStringLiteral("#54A4F3"), &_zixunCount);
    _chengdanCountView
        = makeBand(QStringLiteral("成单率"), QStringLiteral("#278EF6"), &_chengdanCount);
    _chengjiaoPriceView
        = makeBand(QStringLiteral("收入"), kFunnelIncomeTwoWeeksColour, &_chengjiaoPrice);
    double y = 0;
    for (ui::View *band :
        {_fangwenCountView, _zixunCountView, _chengdanCountView, _chengjiaoPriceView}) {
        band->setFrame(ui::Rect(0, y, _contentView->width(), kBandHeight));
        y += kBandHeight;
    }
    setupBottom();
}

void ZQTransformStatisticsViewController::setupBottom()
{
    const double width = _scrolleView->width() - 2 * kFunnelSideMargin;
    _bottomView = new ui::View(
        ui::Rect(kFunnelSideMargin, _contentView->frame().bottom() + kFunnelTipsGap, width, 0),
        _scrolleView);
    auto *heading = new ui::Label(ui::Rect(0, 0, width, 20), _bottomView);
    heading->setText(QStringLiteral("怎么提高收入？"));
    heading->setFont(ui::Font::system(14));
    heading->setTextColor(ui::Color::black());
    double y = 20 + kFunnelTipLineGap;
    for (const QString &tip : kFunnelTips) {
        auto *dot
            = new ui::View(ui::Rect(0, y + (kFunnelTipLineHeight - 5) / 2, 5, 5), _bottomView);
        dot->setBackgroundColor(UIColorQMConstant::zq_orange_300());
        dot->setCornerRadius(2.5);
        auto *line = new ui::Label(ui::Rect(8, y, width - 8, kFunnelTipLineHeight), _bottomView);
        line->setText(tip);
        line->setFont(ui::Font::system(13));
        line->setTextColor(UIColorQMConstant::zq_gray_500());
        y += kFunnelTipLineHeight + kFunnelTipLineGap;
    }
    const double height = y - kFunnelTipLineGap + kFunnelTipsTail;
    _bottomView->setFrame(ui::Rect(
        kFunnelSideMargin, _contentView->frame().bottom() + kFunnelTipsGap, width, height));
    _scrolleView->setContentSize(ui::Size(view()->width(), _bottomView->frame().bottom()));
}

void ZQTransformStatisticsViewController::button1Action()
{
    if (_button1->isSelected())
        return;
    _button1->setSelected(true);
    _button2->setSelected(false);
    _type = true;
    updateDataWithType();
}

void ZQTransformStatisticsViewController::button2Action()
{
    if (_button2->isSelected())
        return;
    _button2->setSelected(true);
    _button1->setSelected(false);
    _type = false;
    updateDataWithType();
}

void ZQTransformStatisticsViewController::requestServer()
{
    ProgressHUDSimple::showLoading(QString(), view());
    APIInstitutionWrapper::dataTransformStatisticsWithSuccess(
        [this](const HTTPRequestPtr &, const sys::Value &data) {
            ProgressHUDSimple::closeLoadingView(view());
            _dic = data;
            updateDateView();
        },
        [this](const HTTPRequestPtr &, const sys::Error &) {
            ProgressHUDSimple::closeLoadingView(view());
        },
        this);
}

void ZQTransformStatisticsViewController::updateDataWithType()
{
    const double width = _contentView->width();
    _contentView->setFrame(ui::Rect(kFunnelSideMargin, kFunnelContentTop, width,
        _type ? kFunnelTwoWeeksHeight : kFunnelCumulativeHeight));
    const ui::Rect rate = _chengdanCountView->frame();
    _chengdanCountView->setFrame(ui::Rect(rate.x(), rate.y(), width, _type ? kBandHeight : 0));
    _chengjiaoPriceView->setFrame(
        ui::Rect(0, _chengdanCountView->frame().bottom(), width, kBandHeight));
    _chengjiaoPriceView->setBackgroundColor(
        ui::Color::hex(_type ? kFunnelIncomeTwoWeeksColour : kFunnelIncomeTotalColour));
    const ui::Rect tips = _bottomView->frame();
    _bottomView->setFrame(ui::Rect(tips.x(), _contentView->frame().bottom() + kFunnelTipsGap,
        tips.width(), kFunnelTipsHeight));
    _scrolleView->setContentSize(ui::Size(view()->width(), _bottomView->frame().bottom()));
    updateDateView();
}

void ZQTransformStatisticsViewController::updateDateView()
{
    const std::array<QString, 4> texts = figureTexts(_dic, _type);
    _fangwenCount->setAttributedText(getCountStr(texts[0], QStringLiteral("人次")));
    _zixunCount->setAttributedText(getCountStr(texts[1], QStringLiteral("单")));
    _chengdanCount->setAttributedText(getCountStr(texts[2], QString("")));
    _chengjiaoPrice->setAttributedText(getCountStr(texts[3], QStringLiteral("元")));
}

void ZQTransformStatisticsViewController::toIntroduce()
{
    StatisticsSupport::showExplanation({
        QStringLiteral("浏览量：访客查看页面的数量。同一访客多次查看同一页面计多次；"),
        QStringLiteral(
            "成单量：全部订单数量，包含1对1课、直播课、线下班课、视频课各种上课方式的订单；"),
        QStringLiteral("成单率：下单访客数/全部访客数，即访客转化为下单买家的比例；"),
        QStringLiteral("收入：统计时段内每笔订单的实际收入之和。"),
    });
}

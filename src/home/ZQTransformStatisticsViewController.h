// 转化统计: the sales funnel's four figures (page views, orders, order rate, income) for the last
// two weeks or in total, both periods from one request, switched by two tabs.
#pragma once

#include "framework/BaseViewController.h"

#include "sys/Value.h"

#include <array>

namespace ui {
class Button;
class Label;
class ScrollView;
class View;
}  // namespace ui

class ZQTransformStatisticsViewController final : public BaseViewController {
    Q_OBJECT
public:
    static inline const QString kTitle = QStringLiteral("转化统计");
    static inline const QString kTwoWeeksTab = QStringLiteral("近两周");
    static inline const QString kTotalTab = QStringLiteral("累计");
    static inline const QString kTwoWeeksKey = QStringLiteral("14");
    static inline const QString kTotalKey = QStringLiteral("total");
    static constexpr double kTabHeight = 45;
    static constexpr double kBandHeight = 80;

    explicit ZQTransformStatisticsViewController(QObject *parent = nullptr);

    // The figures before their units (views, orders, rate with "%", income) that a period of
    // the answer gives; the texts stay empty for a period the answer lacks (the rate reads
    // "0%" then, as an empty rate reads 0).
    static std::array<QString, 4> figureTexts(const sys::Value &dic, bool twoWeeks);

    bool type() const { return _type; }
    sys::Value dic() const { return _dic; }
    ui::Button *button1() const { return _button1; }
    ui::Button *button2() const { return _button2; }
    ui::ScrollView *scrolleView() const { return _scrolleView; }
    ui::View *contentView() const { return _contentView; }
    ui::View *bottomView() const { return _bottomView; }
    ui::View *chengdanCountView() const { return _chengdanCountView; }
    ui::View *chengjiaoPriceView() const { return _chengjiaoPriceView; }
    // The figure labels top to bottom.
    std::array<ui::Label *, 4> figureLabels() const
    {
        return {_fangwenCount, _zixunCount, _chengdanCount, _chengjiaoPrice};
    }

    void button1Action();
    void button2Action();
    void toIntroduce();

protected:
    void viewDidLoad() override;

private:
    void setupheaderView();
    void setupScrollView();
    void setupBottom();
    void requestServer();
    void updateDataWithType();
    void updateDateView();
    ui::View *makeBand(const QString &caption, const QString &colour, ui::Label **figure);

    bool _type = true;
    sys::Value _dic;
    ui::Button *_button1 = nullptr;
    ui::Button *_button2 = nullptr;
    ui::ScrollView *_scrolleView = nullptr;
    ui::View *_contentView = nullptr;
    ui::View *_bottomView = nullptr;
    ui::View *_fangwenCountView = nullptr;
    ui::View *_zixunCountView = nullptr;
    ui::View *_chengdanCountView = nullptr;
    ui::View *_chengjiaoPriceView = nullptr;
    ui::Label *_fangwenCount = nullptr;
    ui::Label *_zixunCount = nullptr;
    ui::Label *_chengdanCount = nullptr;
    ui::Label *_chengjiaoPrice = nullptr;
};

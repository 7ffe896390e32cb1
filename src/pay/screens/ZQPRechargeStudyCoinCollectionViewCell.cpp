/*
 * Draws one package tile, with the price above the coins, in colours that follow the selection.
 * Price and selection arrive through separate calls in either order; each is stored, and redraw()
 * builds the whole text again from both. A reused tile therefore needs both calls to lose its
 * former content.
 */
#include "pay/screens/ZQPRechargeStudyCoinCollectionViewCell.h"

#include "pay/screens/ZQPUIApperance.h"

#include "ui/Label.h"
#include "ui/Screen.h"

ZQPRechargeStudyCoinCollectionViewCell::ZQPRechargeStudyCoinCollectionViewCell(
    const QString &reuseIdentifier)
    : ui::CollectionViewCell(reuseIdentifier)
{
    const ZQPUIApperance *look = ZQPUIApperance::shareInstance();
    contentView()->setBackgroundColor(ui::Color::whiteColor());
    contentView()->setBorderColor(look->lightLineColor());
    // One device pixel: at scale 3 the border is a third of a point wide.
    contentView()->setBorderWidth(1.0 / ui::Screen::scale());
    _priceLabel = new ui::Label(ui::Rect(), contentView());
    _priceLabel->setNumberOfLines(2);
    _priceLabel->setTextAlignment(ui::TextAlignment::Center);
}

void ZQPRechargeStudyCoinCollectionViewCell::setAttributePrice(
    const QString &payMoney, const QString &coin)
{
    _payMoney = payMoney;
    _coin = coin;
    redraw();
}

void ZQPRechargeStudyCoinCollectionViewCell::setSelected(bool selected)
{
    ui::CollectionViewCell::setSelected(selected);
    _selectedLook = selected;
    const ZQPUIApperance *look = ZQPUIApperance::shareInstance();
    contentView()->setBorderColor(selected ? look->mainColor() : look->lightTextColor());
    // A tile with no price yet has nothing to recolour; the stored flag takes effect when
    // setAttributePrice() draws it.
    if (!_payMoney.isEmpty())
        redraw();
}

void ZQPRechargeStudyCoinCollectionViewCell::redraw()
{
    const ZQPUIApperance *look = ZQPUIApperance::shareInstance();
    ui::TextAttributes price;
    price.font = ui::Font::system(13);
    price.color = _selectedLook ? look->mainColor() : look->darkTextColor();
    ui::TextAttributes coins;
    coins.font = ui::Font::system(12);
    coins.color = _selectedLook ? look->mainColor() : look->heavyTextColor();
    ui::ParagraphStyle centred;
    centred.alignment = ui::TextAlignment::Center;
    // The attributed text carries its own centring in both parts, beside the alignment set on the
    // label.
    price.paragraph = centred;
    coins.paragraph = centred;
    // Price 6 and coin 60 give ￥6 over (60学币). The line break belongs to the second part, which
    // fits the label's limit of two lines.
    ui::AttributedString text(QStringLiteral("￥%1").arg(_payMoney), price);
    text.append(QStringLiteral("\n(%1学币)").arg(_coin), coins);
    _priceLabel->setAttributedText(text);
}

void ZQPRechargeStudyCoinCollectionViewCell::layoutSubviews()
{
    ui::CollectionViewCell::layoutSubviews();
    _priceLabel->setFrame(contentView()->bounds());
}

#include "institution/ZQCertifiCateContentView.h"

#include "api/NSDictionaryJsonObject.h"
#include "api/NSStringutils.h"
#include "framework/ProgressHUD.h"
#include "framework/UIColorQMConstant.h"
#include "kit/ZQBaseInputTextView.h"
#include "ui/Button.h"
#include "ui/Font.h"
#include "ui/Label.h"

ZQCertifiCateContentView::ZQCertifiCateContentView(const ui::Rect &frame, ui::View *superview)
    : ZQKeyboardScrollView(frame, superview)
{ }

void ZQCertifiCateContentView::initDataWith(const sys::Value &data)
{
    Q_UNUSED(data);
}

sys::DictionaryPtr ZQCertifiCateContentView::getParam()
{
    return sys::Dictionary::create();
}

void ZQCertifiCateContentView::setOrgName(const QString &orgName)
{
    Q_UNUSED(orgName);
}

void ZQCertifiCateContentView::clearInfo() { }

void ZQCertifiCateContentView::setIsEdit(bool isEdit)
{
    _isEdit = isEdit;
}

void ZQCertifiCateContentView::setCardTypeid(qint64 cardTypeid)
{
    _cardTypeid = cardTypeid;
}

ui::Label *ZQCertifiCateContentView::addExplanation(const QString &text)
{
    const double w = width() - 20;
    auto *label = new ui::Label(ui::Rect(), this);
    label->setFont(ui::Font::system(13));
    label->setTextColor(UIColorQMConstant::zq_gray_500());
    label->setNumberOfLines(0);
    label->setText(text);
    label->setFrame(
        ui::Rect(10, 10, w, NSStringutils::stringHeightWithFont(text, ui::Font::system(13), w)));
    return label;
}

ZQBaseInputTextView *ZQCertifiCateContentView::addFormRow(
    double y, const QString &title, const QString &placeHolder, qint64 limit)
{
    auto *row = new ZQBaseInputTextView(ui::Rect(0, y, width(), 44), this);
    row->setTitle(title);
    row->setPlaceHolder(placeHolder);
    row->setHasLine(true);
    row->setIsEnable(false);
    row->setLimitNumber(limit);
    return row;
}

ui::View *ZQCertifiCateContentView::addButtonArea(const std::function<void()> &submit,
    const std::function<void()> &cancel, ui::Button **sumitBtn, ui::Button **cancelBtn)
{
    using namespace UIColorQMConstant;
    const double w = width();
    auto *area = new ui::View(ui::Rect(0, 0, w, 130), this);
    area->setBackgroundColor(ui::Color::whiteColor());
    area->setHidden(true);

    auto *done = new ui::Button(ui::Button::Type::Custom, area);
    done->setFrame(ui::Rect(15, 10, w - 30, 44));
    done->setTitle(QStringLiteral("提交认证资料"));
    done->setTitleColor(ui::Color::whiteColor());
    done->setTitleColor(zq_orange_200(), ui::Control::kDisabled);
    done->titleLabel()->setFont(ui::Font::system(17));
    done->setBackgroundColor(zq_orange_800());
    done->setCornerRadius(2);
    done->addTarget(
        this, [submit](ui::Control *) { submit(); }, ui::Control::kTouchUpInside);

    auto *back = new ui::Button(ui::Button::Type::Custom, area);
    back->setFrame(ui::Rect(15, done->frame().bottom() + 10, w - 30, 44));
    back->setTitle(QStringLiteral("取消"));
    back->setTitleColor(zq_gray_500());
    back->titleLabel()->setFont(ui::Font::system(17));
    back->setBorderColor(zq_gray_300());
    back->setBorderWidth(1);
    back->setCornerRadius(2);
    back->addTarget(
        this, [cancel](ui::Control *) { cancel(); }, ui::Control::kTouchUpInside);
    *sumitBtn = done;
    *cancelBtn = back;
    return area;
}

void ZQCertifiCateContentView::submitUnlessMissing(const QString &message)
{
    if (!message.isEmpty()) {
        ProgressHUD::showMessage(message, superview(), 2.0);
        return;
    }
    if (ZQCertifiCateContentViewDelegate *d = cerDelegate(); d && d->respondsToSumitInfoWith())
        d->sumitInfoWith(this);
}

void ZQCertifiCateContentView::reportCancel()
{
    if (ZQCertifiCateContentViewDelegate *d = cerDelegate(); d && d->respondsToCancelInfoWith())
        d->cancelInfoWith(this);
}

void ZQCertifiCateContentView::reportImageTap(ZQCertificateImageView *cerView, qint64 index)
{
    endEditing(true);
    if (!isEdit())
        return;
    if (ZQCertifiCateContentViewDelegate *d = cerDelegate();
        d && d->respondsToAddImageWithCerView())
        d->addImageWithCerView(cerView, this, index);
}

QString ZQCertifiCateContentView::textOf(const sys::Value &data, const QString &key)
{
    return NSStringutils::defaultString(NSDictionaryJsonObject::objectValueForKey(data, key), "");
}

bool ZQCertifiCateContentView::isBlank(const QString &text)
{
    return NSStringutils::isBlankString(sys::Value(text));
}

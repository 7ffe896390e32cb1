/*
 * Runs a one-field alert from its showing to the answer of its callback. showWithPlaceHolder
 * stores the text, limit and callback, then showWithAnimation puts the dimming view and the alert
 * in the key window and focuses the field. Edits go through textFieldDidChange, which keeps them,
 * cuts them or puts back the last accepted text in g_zqAlertTextLast. Cancel and confirm both ask
 * the callback, and a false answer keeps the alert open. Hiding only takes the views out of the
 * window, so the same alert can be shown again.
 */
#include "kit/ZQAlertTextView.h"

#include "framework/ProgressHUDSimple.h"
#include "framework/UIImagenuvo.h"
#include "framework/UITextFieldCategory.h"

#include "sys/Format.h"
#include "ui/Animation.h"
#include "ui/Application.h"
#include "ui/Button.h"
#include "ui/Label.h"
#include "ui/Window.h"

#include <unicode/ucnv.h>

namespace {

// The last accepted text, one for every alert.
QString g_zqAlertTextLast;
QPointer<ZQAlertTextView> g_zqAlertTextShared;

const ui::Color kZQAlertTextBackground = ui::Color::rgb(246, 246, 249);

ui::Color zqAlertTextSystemOrange()
{
    return ui::Color::rgba(1, 0.5, 0, 1);
}

// A scale of exactly zero has no inverse, which hit-testing needs; this one draws as nothing.
ui::Transform zqAlertTextCollapsed(const ui::Transform &current)
{
    return current * ui::makeScale(0.001, 0.001);
}

}  // namespace

ZQAlertTextView *ZQAlertTextView::shareInstance()
{
    // The pointer is weak: an alert deleted elsewhere reads as null and a new one is made.
    if (!g_zqAlertTextShared)
        g_zqAlertTextShared = new ZQAlertTextView();
    return g_zqAlertTextShared;
}

ZQAlertTextView::ZQAlertTextView() : ui::View(ui::Rect(0, 0, kWidth, kHeight))
{
    // Our own layout: the field across the top with the clear button at its end, cancel and
    // confirm side by side below it.
    _textField = new ui::TextField(ui::Rect(15, 20, kWidth - 30, 40), this);
    _textField->setFont(ui::Font::system(15));
    _deleteBtn = new ui::Button(ui::Button::Type::Custom, this);
    // The field spans 15 to 265, so the button covers its last 36, from 229 on; the right padding
    // set below keeps text out from under it.
    _deleteBtn->setFrame(ui::Rect(kWidth - 15 - 36, 20, 36, 40));
    _deleteBtn->setTitle(QStringLiteral("×"));
    _deleteBtn->setTitleColor(ui::Color::lightGray());
    _deleteBtn->titleLabel()->setFont(ui::Font::system(22));
    UITextFieldCategory::setRightPadding(_textField, 36);

    // Three gaps of 15 make the 45: each button is 117.5 wide, cancel from 15 to 132.5 and confirm
    // from 147.5 to 265.
    const double buttonWidth = (kWidth - 45) / 2;
    _cancelBtn = new ui::Button(ui::Button::Type::Custom, this);
    _cancelBtn->setFrame(ui::Rect(15, 80, buttonWidth, 40));
    _cancelBtn->setTitle(QStringLiteral("取消"));
    _cancelBtn->setTitleColor(ui::Color::darkGray());
    _confirmBtn = new ui::Button(ui::Button::Type::Custom, this);
    _confirmBtn->setFrame(ui::Rect(30 + buttonWidth, 80, buttonWidth, 40));
    _confirmBtn->setTitle(QStringLiteral("确定"));
    _confirmBtn->setTitleColor(ui::Color::whiteColor());
    for (ui::Button *b : {_cancelBtn, _confirmBtn})
        b->titleLabel()->setFont(ui::Font::system(16));

    setBackgroundColor(kZQAlertTextBackground);
    setCornerRadius(3);

    _textField->setBackgroundColor(ui::Color::whiteColor());
    _textField->setCornerRadius(3);
    _textField->setBorderWidth(0.5);
    _textField->setBorderColor(ui::Color::rgb(221, 221, 221));
    _textField->setClipsToBounds(true);
    UITextFieldCategory::setLeftPadding(_textField, 5);
    _textField->setDelegate(this);
    _textField->addTarget(
        this, [this](ui::Control *c) { textFieldDidChange(static_cast<ui::TextField *>(c)); },
        ui::Control::kEditingChanged);

    const ui::Size imageSize = _confirmBtn->frame().size();
    _cancelBtn->setBorderWidth(0.5);
    _cancelBtn->setBorderColor(ui::Color::lightGray());
    _cancelBtn->setCornerRadius(3);
    _cancelBtn->setClipsToBounds(true);
    _cancelBtn->setBackgroundImage(UIImagenuvo::imageWithColor(kZQAlertTextBackground, imageSize));
    _confirmBtn->setCornerRadius(3);
    _confirmBtn->setClipsToBounds(true);
    _confirmBtn->setBackgroundImage(
        UIImagenuvo::imageWithColor(zqAlertTextSystemOrange(), imageSize));

    _cancelBtn->addTarget(
        this, [this](ui::Control *c) { cancelAction(c); }, ui::Control::kTouchUpInside);
    _confirmBtn->addTarget(
        this, [this](ui::Control *c) { confirmAction(c); }, ui::Control::kTouchUpInside);
    _deleteBtn->addTarget(
        this, [this](ui::Control *c) { deleteAction(c); }, ui::Control::kTouchUpInside);
}

ZQAlertTextView::~ZQAlertTextView()
{
    // The field must not call a delegate that is going away. The dimming view is made without a
    // parent, so it is deleted here; if none was made, deleting null does nothing.
    _textField->setDelegate(nullptr);
    delete _backView.data();
}

QString ZQAlertTextView::lastAcceptedText()
{
    return g_zqAlertTextLast;
}

ui::View *ZQAlertTextView::backView()
{
    if (!_backView) {
        ui::Window *key = ui::Application::shared().keyWindow();
        _backView = new ui::View(key ? key->bounds() : ui::Rect(0, 0, 375, 667));
        _backView->setBackgroundColor(ui::Color::black().withAlpha(0.6));
    }
    return _backView;
}

void ZQAlertTextView::showWithPlaceHolder(
    const QString &placeHolder, const QString &content, qint32 maxTextLength, Callback callback)
{
    if (!placeHolder.isEmpty()) {
        _textField->setText(placeHolder);
        _placeHolder = placeHolder;
        _textField->setTextColor(ui::Color::lightGray());
    } else {
        _textField->setText(QString());
        _placeHolder = QString();
    }
    // Every showing starts its own comparison text, so an earlier alert's text (a previous
    // amount) can never come back into this one.
    g_zqAlertTextLast = content;
    if (!content.isEmpty()) {
        _textField->setText(content);
        _textField->setTextColor(ui::Color::darkGray());
    } else {
        _textField->setText(QString());
    }
    _length = maxTextLength;
    _callback = std::move(callback);
    showWithAnimation();
}

void ZQAlertTextView::showWithAnimation()
{
    // Without a key window nothing is shown, though the text, limit and callback already stored
    // stay set.
    ui::Window *key = ui::Application::shared().keyWindow();
    if (!key)
        return;
    ui::View *back = backView();
    back->setFrame(key->bounds());
    const ui::Point centre = key->bounds().center();
    setCenter(ui::Point(centre.x(), centre.y() - 100));
    back->setAlpha(0);
    setTransform(zqAlertTextCollapsed(transform()));
    key->addSubview(back);
    key->addSubview(this);
    QPointer<ui::View> backGuard = back;
    ui::animate(
        this, 0.3,
        [this, backGuard] {
            // Set to the identity, not scaled back: after an earlier hiding the transform was
            // already collapsed, and collapsing it again made it a millionth.
            setTransform(ui::Transform());
            if (backGuard)
                backGuard->setAlpha(1);
        },
        [this](bool) { _textField->becomeFirstResponder(); });
}

void ZQAlertTextView::hiddenWithAnimation()
{
    _textField->resignFirstResponder();
    // The member is read, not backView(), so that hiding an alert that was never shown does not
    // create a dimming view.
    QPointer<ui::View> backGuard = _backView;
    ui::animate(
        this, 0.3,
        [this, backGuard] {
            setTransform(zqAlertTextCollapsed(transform()));
            if (backGuard)
                backGuard->setAlpha(0);
        },
        [this, backGuard](bool) {
            if (backGuard)
                backGuard->removeFromSuperview();
            removeFromSuperview();
        });
}

void ZQAlertTextView::textFieldDidBeginEditing(ui::TextField *field)
{
    // The colour is the mark: light gray text counts as a placeholder and is emptied when editing
    // begins, dark gray text stays.
    if (field->textColor() == ui::Color::lightGray()) {
        field->setText(QString());
        field->setTextColor(ui::Color::darkGray());
    }
}

void ZQAlertTextView::cancelAction(QObject *)
{
    // The callback may delete the alert, hence the weak pointer checked before hiding. Without a
    // callback the alert just closes.
    QPointer<ZQAlertTextView> self(this);
    if (_callback && !_callback(this, _textField->text(), false))
        return;
    if (self)
        hiddenWithAnimation();
}

void ZQAlertTextView::confirmAction(QObject *)
{
    const QString text = _textField->text();
    // This check counts UTF-16 units, where textFieldDidChange counts GB18030 bytes; a length
    // below 1 turns it off.
    if (_length >= 1 && text.size() > _length) {
        ProgressHUDSimple::showWindowErrorThenHide(sys::format(kLimitTip, qint64(_length)));
        return;
    }
    QPointer<ZQAlertTextView> self(this);
    if (_callback && !_callback(this, text, true))
        return;
    if (self)
        hiddenWithAnimation();
}

void ZQAlertTextView::deleteAction(QObject *)
{
    _textField->setText(QString());
}

void ZQAlertTextView::textFieldDidChange(ui::TextField *field)
{
    // Marked text is an input method's unfinished composition, such as pinyin letters; it is
    // judged only once it is committed.
    if (field->markedTextRange())
        return;
    // One refused character puts back the whole last accepted text, which then goes through the
    // length check like any other.
    if (!isChineseCharacterOrLettersOrNumbersOrUnderscore(field->text()))
        field->setText(g_zqAlertTextLast);
    const QString text = field->text();
    if (getGBStringLen(text) <= _length) {
        g_zqAlertTextLast = text;
        return;
    }
    const qint64 lastBytes = getGBStringLen(g_zqAlertTextLast);
    if (_length < lastBytes)
        return;
    // Part of an over-long edit may still fit. With a limit of 10, a last text of four Chinese
    // characters (8 bytes) and two more typed, the room is 2 bytes, halved to 1 character for the
    // Chinese keyboard: the fifth character is kept and the sixth dropped.
    qint64 room = _length - lastBytes;
    if (field->textInputModePrimaryLanguage().contains(QLatin1String("zh-Hans")))
        room /= 2;
    if (room > 0) {
        // The new characters are taken to stand at the end, from the old length on; the smaller of
        // the two sizes keeps the start inside a text that became shorter.
        const qsizetype from = std::min(g_zqAlertTextLast.size(), text.size());
        g_zqAlertTextLast += text.mid(from, room);
    }
    field->setText(g_zqAlertTextLast);
}

qint64 ZQAlertTextView::getGBStringLen(const QString &text)
{
    if (text.isEmpty())
        return 0;
    UErrorCode status = U_ZERO_ERROR;
    UConverter *converter = ucnv_open("GB18030", &status);
    if (U_FAILURE(status))
        return text.size() * 2;
    // A call without a buffer ends in U_BUFFER_OVERFLOW_ERROR by design, so the status is not
    // checked after it.
    status = U_ZERO_ERROR;
    // Preflighting: the length of the whole conversion without writing it.
    const int32_t bytes = ucnv_fromUChars(converter, nullptr, 0,
        reinterpret_cast<const UChar *>(text.utf16()), int32_t(text.size()), &status);
    ucnv_close(converter);
    return bytes;
}

bool ZQAlertTextView::isChineseCharacterOrLettersOrNumbersOrUnderscore(const QString &text)
{
    for (const QChar c : text) {
        const char16_t u = c.unicode();
        const bool ascii = (u >= u'a' && u <= u'z') || (u >= u'A' && u <= u'Z')
            || (u >= u'0' && u <= u'9') || u == u'.' || u == u'_';
        // Spaces and punctuation other than "." and "_" fail, and so do characters outside the
        // basic plane, whose surrogate units lie in no accepted range.
        if (!ascii && !(u >= 0x4E00 && u <= 0x9FA6))
            return false;
    }
    return true;
}

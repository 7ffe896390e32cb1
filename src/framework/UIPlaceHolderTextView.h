// A plain view around a multi-line text area that adds a placeholder, a length limit kept while
// the user types (not while the Chinese keyboard composes), a counter of the characters left
// under the area and a callback with that number; it passes every text-view callback on to a
// delegate of its own, so a screen treats it like a text view.
#pragma once

#include "sys/Value.h"
#include "ui/Font.h"
#include "ui/TextView.h"
#include "ui/View.h"
#include "ui/WeakDelegate.h"

#include <QPointer>

#include <functional>
#include <optional>

namespace ui {
class Label;
}

class UIPlaceHolderTextView : public ui::View, private ui::TextViewDelegate {
    Q_OBJECT
public:
    static constexpr int kPlaceholderTag = 999;
    static constexpr const char *kDefaultLimitFormat = "%@字";
    static constexpr const char *kChineseInputMode = "zh-Hans";

    // Receives the number of characters left after each counted change.
    using LimitNumberBlock = std::function<void(qint64)>;

    explicit UIPlaceHolderTextView(
        const ui::Rect &frame = ui::Rect(), ui::View *superview = nullptr);
    ~UIPlaceHolderTextView() override;

    ui::TextView *textView();
    ui::Label *placeHolderLabel();
    ui::Label *lastWordLable();

    ui::TextViewDelegate *delegate() const { return _delegate.get(); }
    void setDelegate(ui::TextViewDelegate *delegate) { _delegate = delegate; }

    // Applied at every layout pass (the counter takes it only once, when it is made).
    ui::Color placeholderColor() const { return _placeholderColor; }
    void setPlaceholderColor(const ui::Color &color) { _placeholderColor = color; }
    ui::Font textFont() const { return _textFont; }
    void setTextFont(const ui::Font &font);
    // The text area's current text; a set text goes into the area at the next layout pass.
    QString text() const;
    void setText(const QString &text);
    QString placeholder() const { return _placeholder; }
    // A null text is ignored (the layout mark is still made).
    void setPlaceholder(const QString &placeholder);
    // Its one "%@" receives a number.
    QString limitNumberFormateStr() const { return _limitFormat; }
    void setLimitNumberFormateStr(const QString &format) { _limitFormat = format; }
    // Runs while `context` lives; with it set the limit is kept even with the counter hidden.
    void setLimitNumberBlock(QObject *context, LimitNumberBlock block);
    bool hasLimitNumberBlock() const { return _limitBlock && _limitContext; }
    ui::EdgeInsets textViewInsert() const { return _textViewInsert; }
    void setTextViewInsert(const ui::EdgeInsets &insets);
    // Top: the gap under the text area; right: extra width on the counter's left side.
    ui::EdgeInsets lastWordLableInsert() const { return _lastWordInsert; }
    void setLastWordLableInsert(const ui::EdgeInsets &insets);
    bool showCharacterLimit() const { return _showCharacterLimit; }
    void setShowCharacterLimit(bool on) { _showCharacterLimit = on; }
    quint64 limitNumber() const { return _limitNumber; }
    void setLimitNumber(quint64 limit) { _limitNumber = limit; }
    ui::ReturnKeyType returnKey() const { return _returnKey; }
    void setReturnKey(ui::ReturnKeyType key) { _returnKey = key; }
    // Above 0: the counter's fixed text width, so it does not move as its digits change.
    double limitlastWordLength() const { return _limitlastWordLength; }
    void setLimitlastWordLength(double width) { _limitlastWordLength = width; }

    // Shows a counter text of the screen's own until the next counted change.
    void limitWordShowStyleWith(const QString &text);
    bool becomeFirstResponder();
    bool resignFirstResponder();

    // The width of the text on one line, rounded up.
    static double stringLength(const QString &text, const ui::Font &font);
    // The height of the text wrapped to `size`'s width, plus 1, rounded up.
    static double stringHeight(const QString &text, const ui::Font &font, const ui::Size &size);

    void layoutSubviews() override;
    // Places the counter under the text area's right edge.
    void reframeLastwordLabel();

private:
    void setUpView();
    ui::Font counterFont();
    bool counts() const;
    QString counterText(const sys::Value &number) const;
    qint64 charactersLeft() const;

    bool textViewShouldBeginEditing(ui::TextView *view) override;
    bool textViewShouldEndEditing(ui::TextView *view) override;
    void textViewDidBeginEditing(ui::TextView *view) override;
    void textViewDidEndEditing(ui::TextView *view) override;
    bool shouldChangeTextInRange(
        ui::TextView *view, const ui::TextRange &range, const QString &replacement) override;
    void textViewDidChange(ui::TextView *view) override;
    void textViewDidChangeSelection(ui::TextView *view) override;
    bool shouldInteractWithUrl(
        ui::TextView *view, const QUrl &url, const ui::TextRange &range) override;
    bool shouldInteractWithTextAttachment(ui::TextView *view, const ui::TextRange &range) override;

    QPointer<ui::TextView> _textView;
    QPointer<ui::Label> _placeHolderLabel;
    QPointer<ui::Label> _lastWordLable;
    ui::WeakDelegate<ui::TextViewDelegate> _delegate;
    ui::Color _placeholderColor = ui::Color::lightGray();
    ui::Font _textFont = ui::Font::system(14);
    std::optional<QString> _pendingText;
    // What the counter shows between layout passes: the last count or the screen's own text.
    std::optional<QString> _counterText;
    QString _placeholder = QStringLiteral("");
    QString _limitFormat = QString::fromUtf8(kDefaultLimitFormat);
    QPointer<QObject> _limitContext;
    LimitNumberBlock _limitBlock;
    ui::EdgeInsets _textViewInsert{10, 10, 15, 10};
    ui::EdgeInsets _lastWordInsert{0, 0, 0, 10};
    bool _showCharacterLimit = false;
    quint64 _limitNumber = 100;
    ui::ReturnKeyType _returnKey = ui::ReturnKeyType::Done;
    double _limitlastWordLength = 0;
};

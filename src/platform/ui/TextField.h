// A one-line text input: real Qt editing with input-method composition, a delegate that can
// refuse each change, editing events, overlay views, and an input view in the keyboard's place.
#pragma once

#include "ui/Control.h"
#include "ui/Font.h"
#include "ui/Text.h"
#include "ui/TextEditing.h"
#include "ui/TextInput.h"

#include <QPointer>

#include <optional>

namespace ui {

class Button;
class TextField;
class FieldEditor;

// Optional answers of a text field's delegate; every default lets the field go on.
class TextFieldDelegate {
public:
    virtual ~TextFieldDelegate() = default;
    virtual bool textFieldShouldBeginEditing(TextField *field) { return field != nullptr; }
    virtual void textFieldDidBeginEditing(TextField *field) { Q_UNUSED(field); }
    virtual bool textFieldShouldEndEditing(TextField *field) { return field != nullptr; }
    virtual void textFieldDidEndEditing(TextField *field) { Q_UNUSED(field); }
    // Asked before every change the user makes, marked (composed) text included; `range` is
    // in the text as it stands, marked text included.
    virtual bool shouldChangeCharactersInRange(
        TextField *field, const TextRange &range, const QString &replacement)
    {
        Q_UNUSED(range);
        Q_UNUSED(replacement);
        return field != nullptr;
    }
    virtual bool textFieldShouldClear(TextField *field) { return field != nullptr; }
    virtual bool textFieldShouldReturn(TextField *field) { return field != nullptr; }
};

// What text inputs have in common for the one-first-responder rule.
class TextInputResponder {
public:
    virtual ~TextInputResponder() = default;
    virtual bool resignFirstResponder() = 0;
    // The text input that edits now, if any.
    static View *current();

protected:
    friend class TextEditing;
    // Makes `view` the current one, asking the previous one to resign; false when it refused.
    static bool takeOver(View *view);
    static void released(View *view);
};

class TextField : public Control, public TextInputResponder, private TextEditingHost {
    Q_OBJECT
public:
    static constexpr const char *kTextDidBeginEditingNotification
        = "UITextFieldTextDidBeginEditingNotification";
    static constexpr const char *kTextDidChangeNotification
        = "UITextFieldTextDidChangeNotification";
    static constexpr const char *kTextDidEndEditingNotification
        = "UITextFieldTextDidEndEditingNotification";

    enum class ViewMode { Never, WhileEditing, UnlessEditing, Always };
    enum class BorderStyle { None, Line, Bezel, RoundedRect };

    explicit TextField(const Rect &frame = Rect(), View *superview = nullptr);
    ~TextField() override;

    // The text on screen, marked (composing) text included.
    QString text() const;
    // Replaces the text from code: ends any composition, puts the caret at the end, and sends
    // no editing events (as the platform does).
    void setText(const QString &text);
    std::optional<AttributedString> attributedText() const { return _attributed; }
    void setAttributedText(const std::optional<AttributedString> &text);
    QString placeholder() const { return _placeholder; }
    void setPlaceholder(const QString &text);
    std::optional<AttributedString> attributedPlaceholder() const { return _attributedPlaceholder; }
    void setAttributedPlaceholder(const std::optional<AttributedString> &text);

    Font font() const { return _font; }
    void setFont(const Font &font);
    Color textColor() const { return _textColor; }
    void setTextColor(const Color &color);
    TextAlignment textAlignment() const { return _alignment; }
    void setTextAlignment(TextAlignment alignment);
    BorderStyle borderStyle() const { return _border; }
    void setBorderStyle(BorderStyle style);
    // Drawn over the field's bounds unless the border style is RoundedRect.
    Image background() const { return _backgroundImage; }
    void setBackground(const Image &image);
    bool isSecureTextEntry() const { return _secure; }
    void setSecureTextEntry(bool on);

    // Hints for the keyboard, recorded for the code that reads them.
    KeyboardType keyboardType() const { return _keyboardType; }
    void setKeyboardType(KeyboardType type) { _keyboardType = type; }
    ReturnKeyType returnKeyType() const { return _returnKeyType; }
    void setReturnKeyType(ReturnKeyType type) { _returnKeyType = type; }
    AutocapitalizationType autocapitalizationType() const { return _autocap; }
    void setAutocapitalizationType(AutocapitalizationType type) { _autocap = type; }
    bool autocorrection() const { return _autocorrection; }
    void setAutocorrection(bool on) { _autocorrection = on; }
    bool enablesReturnKeyAutomatically() const { return _returnAuto; }
    void setEnablesReturnKeyAutomatically(bool on) { _returnAuto = on; }

    ViewMode clearButtonMode() const { return _clearMode; }
    void setClearButtonMode(ViewMode mode);
    bool clearsOnBeginEditing() const { return _clearsOnBegin; }
    void setClearsOnBeginEditing(bool on) { _clearsOnBegin = on; }
    // Overlay views become subviews of the field (a replaced one is deleted).
    View *leftView() const { return _leftView; }
    void setLeftView(View *view);
    ViewMode leftViewMode() const { return _leftMode; }
    void setLeftViewMode(ViewMode mode);
    View *rightView() const { return _rightView; }
    void setRightView(View *view);
    ViewMode rightViewMode() const { return _rightMode; }
    void setRightViewMode(ViewMode mode);
    // Shown in the keyboard's place while editing (a picker, a toolbar); owned by the field.
    View *inputView() const { return _input.inputView(); }
    void setInputView(View *view);
    View *inputAccessoryView() const { return _input.accessoryView(); }
    void setInputAccessoryView(View *view);
    // Give the view back without deleting it (null when there is none); it belongs to the caller.
    View *takeInputView() { return _input.takeInputView(); }
    View *takeInputAccessoryView() { return _input.takeAccessoryView(); }

    TextFieldDelegate *delegate() const { return _delegate; }
    void setDelegate(TextFieldDelegate *delegate) { _delegate = delegate; }

    bool becomeFirstResponder();
    bool resignFirstResponder() override;
    bool isFirstResponder() const override { return _input.isEditing(); }
    bool isEditing() const { return _input.isEditing(); }

    // Caret and selection (an empty range is the caret).
    TextRange selectedRange() const;
    void setSelectedRange(const TextRange &range);
    // The composing text's range, none when nothing is being composed.
    std::optional<TextRange> markedTextRange() const { return _input.markedRange(); }
    // The keyboard's language while this field edits ("zh-Hans" for Simplified Chinese).
    QString textInputModePrimaryLanguage() const;
    // Keeps the marked text as typed and ends the composition.
    void unmarkText();

    // Edits as the user makes them, through the delegate; false when refused.
    bool insertText(const QString &text);
    bool deleteBackward();
    void copy();
    bool cut();
    bool paste();
    void selectAll();

    Rect textRectForBounds(const Rect &bounds) const;
    Rect clearButtonRect() const;
    Button *clearButton() const { return _clearButton; }
    // The Qt widget that edits (for focus checks in tests and accessibility).
    QWidget *editorWidget() const override;

    void layoutSubviews() override;
    Size sizeThatFits(const Size &size) const override;
    void touchesEnded(const Touch &touch) override;

protected:
    void draw(QPainter &painter, const Rect &rect) override;
    void stateDidChange() override;

private:
    friend class FieldEditor;
    QString editingText() const override { return text(); }
    TextRange editingSelection() const override { return selectedRange(); }
    QString selectedTextForCopy() const override;
    void replaceInEditor(const TextRange &range, const QString &text) override;
    bool canBeginEditing() const override { return isEnabled(); }
    bool allowsCopy() const override { return !_secure; }
    bool delegateShouldBeginEditing() override;
    void delegateDidBeginEditing() override;
    bool delegateShouldEndEditing() override;
    void delegateDidEndEditing() override;
    bool delegateShouldChange(const TextRange &range, const QString &replacement) override;
    void editingWillBegin() override;
    void editingStateChanged() override { updateOverlays(); }
    void textDidChange() override { updateOverlays(); }
    void editingEvent(TextEditingEvent event) override;

    void returnPressed();
    void clearTapped();
    void updateOverlays();
    void applyLooks();
    bool modeShows(ViewMode mode) const;
    void adoptOverlay(QPointer<View> &slot, View *view);

    FieldEditor *_editor = nullptr;
    Button *_clearButton = nullptr;
    TextFieldDelegate *_delegate = nullptr;
    std::optional<AttributedString> _attributed;
    QString _placeholder;
    std::optional<AttributedString> _attributedPlaceholder;
    // The font until one is set; the line edit inside is made with it.
    static Font defaultFont() { return Font::system(17); }
    static FieldEditor *makeEditor(TextField *field);
    Font _font = defaultFont();
    Color _textColor = Color::black();
    TextAlignment _alignment = TextAlignment::Natural;
    BorderStyle _border = BorderStyle::None;
    Image _backgroundImage;
    bool _secure = false;
    KeyboardType _keyboardType = KeyboardType::Default;
    ReturnKeyType _returnKeyType = ReturnKeyType::Default;
    AutocapitalizationType _autocap = AutocapitalizationType::Sentences;
    bool _autocorrection = true;
    bool _returnAuto = false;
    ViewMode _clearMode = ViewMode::Never;
    bool _clearsOnBegin = false;
    QPointer<View> _leftView;
    QPointer<View> _rightView;
    ViewMode _leftMode = ViewMode::Never;
    ViewMode _rightMode = ViewMode::Never;
    TextEditing _input;
};

}  // namespace ui

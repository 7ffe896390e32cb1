// A multi-line text input and reader: editing through a delegate, scrolling, content size for
// growing inputs, detected links, phone numbers and dates, the edit menu and the pasteboard.
#pragma once

#include "ui/DataDetector.h"
#include "ui/TextField.h"

#include <QUrl>

namespace ui {

class TextView;
class TextEditor;

// Optional answers of a text view's delegate; every default lets the view go on.
class TextViewDelegate {
public:
    virtual ~TextViewDelegate() = default;
    virtual bool textViewShouldBeginEditing(TextView *view) { return view != nullptr; }
    virtual void textViewDidBeginEditing(TextView *view) { Q_UNUSED(view); }
    virtual bool textViewShouldEndEditing(TextView *view) { return view != nullptr; }
    virtual void textViewDidEndEditing(TextView *view) { Q_UNUSED(view); }
    virtual bool shouldChangeTextInRange(
        TextView *view, const TextRange &range, const QString &replacement)
    {
        Q_UNUSED(range);
        Q_UNUSED(replacement);
        return view != nullptr;
    }
    virtual void textViewDidChange(TextView *view) { Q_UNUSED(view); }
    virtual void textViewDidChangeSelection(TextView *view) { Q_UNUSED(view); }
    // A detected item was tapped; true lets the platform open its URL (through the
    // application's open-URL handler).
    virtual bool shouldInteractWithUrl(TextView *view, const QUrl &url, const TextRange &range)
    {
        Q_UNUSED(url);
        Q_UNUSED(range);
        return view != nullptr;
    }
    // An attached picture was tapped; true lets the platform act on it.
    virtual bool shouldInteractWithTextAttachment(TextView *view, const TextRange &range)
    {
        Q_UNUSED(range);
        return view != nullptr;
    }
};

class TextView : public View, public TextInputResponder, private TextEditingHost {
    Q_OBJECT
public:
    static constexpr const char *kTextDidBeginEditingNotification
        = "UITextViewTextDidBeginEditingNotification";
    static constexpr const char *kTextDidChangeNotification = "UITextViewTextDidChangeNotification";
    static constexpr const char *kTextDidEndEditingNotification
        = "UITextViewTextDidEndEditingNotification";

    explicit TextView(const Rect &frame = Rect(), View *superview = nullptr);
    ~TextView() override;

    QString text() const;
    void setText(const QString &text);
    std::optional<AttributedString> attributedText() const { return _attributed; }
    void setAttributedText(const std::optional<AttributedString> &text);
    Font font() const { return _font; }
    void setFont(const Font &font);
    Color textColor() const { return _textColor; }
    void setTextColor(const Color &color);
    TextAlignment textAlignment() const { return _alignment; }
    void setTextAlignment(TextAlignment alignment);
    bool isEditable() const { return _editable; }
    void setEditable(bool on);
    bool isSelectable() const { return _selectable; }
    void setSelectable(bool on);
    KeyboardType keyboardType() const { return _keyboardType; }
    void setKeyboardType(KeyboardType type) { _keyboardType = type; }
    ReturnKeyType returnKeyType() const { return _returnKeyType; }
    void setReturnKeyType(ReturnKeyType type) { _returnKeyType = type; }
    bool isScrollEnabled() const { return _scrollEnabled; }
    void setScrollEnabled(bool on);
    EdgeInsets textContainerInset() const { return _inset; }
    void setTextContainerInset(const EdgeInsets &inset);

    // Data detection works on text that is not editable, as on the platform.
    int dataDetectorTypes() const { return _detectorTypes; }
    void setDataDetectorTypes(int types);
    Color linkColor() const { return _linkColor; }
    void setLinkColor(const Color &color);
    const QList<DataDetector::Match> &detectedItems() const { return _detected; }
    // The detected item under a point of the view, if any.
    std::optional<DataDetector::Match> itemAt(const Point &p) const;
    // Called for a tapped item after the delegate allowed it (the app's URL opener).
    void setLinkHandler(QObject *context, std::function<void(const QUrl &)> handler);

    // Shown in the keyboard's place while editing; owned by the view.
    View *inputView() const { return _input.inputView(); }
    void setInputView(View *view);
    View *inputAccessoryView() const { return _input.accessoryView(); }
    void setInputAccessoryView(View *view);

    TextViewDelegate *delegate() const { return _delegate; }
    void setDelegate(TextViewDelegate *delegate) { _delegate = delegate; }

    bool becomeFirstResponder();
    bool resignFirstResponder() override;
    bool isFirstResponder() const override { return _input.isEditing(); }

    TextRange selectedRange() const;
    void setSelectedRange(const TextRange &range);
    std::optional<TextRange> markedTextRange() const { return _input.markedRange(); }
    QString textInputModePrimaryLanguage() const;
    void unmarkText();

    bool insertText(const QString &text);
    bool deleteBackward();
    void copy();
    bool cut();
    bool paste();
    void selectAll();
    // The edit menu's items for the current state, and showing it over the selection.
    QStringList editMenuItems() const;
    void showEditMenu();
    void performMenuItem(const QString &item);

    // Scrolling: the text's whole size with the insets, and the visible part's offset.
    Size contentSize() const;
    Point contentOffset() const;
    void setContentOffset(const Point &offset);
    void scrollRangeToVisible(const TextRange &range);
    QWidget *editorWidget() const override;

    void layoutSubviews() override;
    Size sizeThatFits(const Size &size) const override;
    void touchesBegan(const Touch &touch) override;
    void touchesMoved(const Touch &touch) override;
    void touchesEnded(const Touch &touch) override;

private:
    friend class TextEditor;
    QString editingText() const override { return text(); }
    TextRange editingSelection() const override { return selectedRange(); }
    QString selectedTextForCopy() const override;
    void replaceInEditor(const TextRange &range, const QString &text) override;
    bool canBeginEditing() const override { return _editable; }
    bool acceptsEdits() const override { return _editable; }
    bool delegateShouldBeginEditing() override;
    void delegateDidBeginEditing() override;
    bool delegateShouldEndEditing() override;
    void delegateDidEndEditing() override;
    bool delegateShouldChange(const TextRange &range, const QString &replacement) override;
    void editingStateChanged() override;
    void textDidChange() override;

    void applyLooks();
    void redetect();
    int positionAt(const Point &p) const;

    TextEditor *_editor = nullptr;
    TextViewDelegate *_delegate = nullptr;
    std::optional<AttributedString> _attributed;
    Font _font = Font::system(12);
    Color _textColor = Color::black();
    TextAlignment _alignment = TextAlignment::Natural;
    bool _editable = true;
    bool _selectable = true;
    bool _scrollEnabled = true;
    KeyboardType _keyboardType = KeyboardType::Default;
    ReturnKeyType _returnKeyType = ReturnKeyType::Default;
    EdgeInsets _inset{8, 0, 8, 0};
    int _detectorTypes = DataDetector::kNone;
    Color _linkColor = Color::rgb(0, 122, 255);
    QList<DataDetector::Match> _detected;
    QPointer<QObject> _linkContext;
    std::function<void(const QUrl &)> _linkHandler;
    Point _dragStart;
    Point _offsetAtStart;
    bool _dragged = false;
    TextEditing _input;
};

}  // namespace ui

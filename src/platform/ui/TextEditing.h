// The editing logic the text field and the text view share: first-responder changes, edits
// through the delegate with input-method composition, the pasteboard, keys and input views.
#pragma once

#include "ui/TextInput.h"

#include <QPointer>

#include <optional>

class QFocusEvent;
class QWidget;

namespace ui {

class View;

// The editing events a text input reports to its own targets.
enum class TextEditingEvent { Began, Changed, Ended };

// What the shared editing logic asks of the input it serves. The delegate calls are separate
// from the rest because editing ended from outside skips them.
class TextEditingHost {
public:
    virtual ~TextEditingHost() = default;
    virtual QWidget *editorWidget() const = 0;
    virtual QString editingText() const = 0;
    virtual TextRange editingSelection() const = 0;
    // The text the pasteboard gets for the selection (empty when nothing is selected).
    virtual QString selectedTextForCopy() const = 0;
    // Replaces a range in the editor and puts the caret after the new text.
    virtual void replaceInEditor(const TextRange &range, const QString &text) = 0;
    virtual bool canBeginEditing() const = 0;
    virtual bool acceptsEdits() const { return true; }
    virtual bool allowsCopy() const { return true; }

    virtual bool delegateShouldBeginEditing() = 0;
    virtual void delegateDidBeginEditing() = 0;
    virtual bool delegateShouldEndEditing() = 0;
    virtual void delegateDidEndEditing() = 0;
    virtual bool delegateShouldChange(const TextRange &range, const QString &replacement) = 0;

    // Editing is about to begin: the input is the first responder, its editor not yet focused.
    virtual void editingWillBegin() { }
    // The editing state changed (after the input views came or went, before the delegate hears).
    virtual void editingStateChanged() { }
    // The text changed through an edit (before the change is announced).
    virtual void textDidChange() { }
    // Sent after the delegate heard of it, just before the notification goes out.
    virtual void editingEvent(TextEditingEvent event) { Q_UNUSED(event); }
};

// Editing state and rules of one text input, owned by it.
class TextEditing {
public:
    struct Notifications {
        const char *began;
        const char *changed;
        const char *ended;
    };

    TextEditing(View *view, TextEditingHost &host, Notifications notifications);
    ~TextEditing();
    TextEditing(const TextEditing &) = delete;
    TextEditing &operator=(const TextEditing &) = delete;

    bool isEditing() const { return _editing; }
    std::optional<TextRange> markedRange() const { return _marked; }
    void unmark() { _marked.reset(); }
    TextEditState state() const;

    bool begin();
    bool end();
    // The input is being destroyed: its editor gives up the keyboard focus now, while the input
    // is whole, and the loss ends nothing (no delegate, action or notification hears of it).
    void dropFocusForDestruction();
    // Gives the editor the keyboard focus again while editing goes on. Qt gives no focus to an
    // editor outside a shown window, and editing is often begun while a screen is still being
    // built: its editor calls this once it is shown, and a tap on an editing input does too.
    void refocus();

    // Applies an edit the user asked for, through the delegate; false when it was refused.
    bool perform(const TextEdit &edit);
    bool insertText(const QString &text);
    bool deleteBackward();
    void copy();
    bool cut();
    bool paste();
    // The text changed by the input's own doing (a clear button): updates and announces it.
    void announceChange();

    // Shown in the keyboard's place while editing; the input owns them.
    View *inputView() const { return _inputView; }
    void setInputView(View *view);
    View *accessoryView() const { return _accessoryView; }
    void setAccessoryView(View *view);
    // Puts `view` in an owned slot, deleting the view it replaces.
    void replaceOwnedView(QPointer<View> &slot, View *view);
    // Empties a slot without deleting its view, which then belongs to the caller.
    View *takeOwnedView(QPointer<View> &slot);
    View *takeInputView() { return takeOwnedView(_inputView); }
    View *takeAccessoryView() { return takeOwnedView(_accessoryView); }

    // Editor widget events: the keys both editors treat alike (false for a key the Qt editor
    // should handle itself), input-method events and focus loss.
    bool handleKey(const QKeyEvent &event);
    void handleInputMethod(const QInputMethodEvent &event);
    void handleFocusOut(const QFocusEvent &event);

private:
    void replace(const TextRange &range, const QString &text, std::optional<TextRange> marked);
    void post(const char *name);
    void setOwned(QPointer<View> &slot, View *view);

    View *_view;
    TextEditingHost &_host;
    Notifications _notifications;
    QPointer<View> _inputView;
    QPointer<View> _accessoryView;
    std::optional<TextRange> _marked;
    bool _editing = false;
    bool _resigning = false;
    bool _delegateMuted = false;
};

}  // namespace ui

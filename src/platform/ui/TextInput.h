// Shared pieces of the text inputs: ranges, input modes, keyboard hints and the edit rules
// that turn key presses and input-method events into (range, replacement) changes.
#pragma once

#include "ui/Geometry.h"

#include <QString>

#include <functional>
#include <optional>

class QInputMethodEvent;
class QKeyEvent;

namespace ui {

class View;

// A range of UTF-16 units, as text lengths count them.
struct TextRange {
    int location = 0;
    int length = 0;
    int end() const { return location + length; }
    bool operator==(const TextRange &) const = default;
};

enum class KeyboardType {
    Default,
    AsciiCapable,
    NumbersAndPunctuation,
    Url,
    NumberPad,
    PhonePad,
    NamePhonePad,
    EmailAddress,
    DecimalPad,
    Twitter,
    WebSearch
};
enum class ReturnKeyType {
    Default,
    Go,
    Google,
    Join,
    Next,
    Route,
    Search,
    Send,
    Yahoo,
    Done,
    EmergencyCall
};
enum class AutocapitalizationType { None, Words, Sentences, AllCharacters };

// The keyboard language the user has chosen; tests switch it to drive composition rules.
class TextInputMode {
public:
    // "zh-Hans" for the Simplified Chinese keyboard, "en-US" otherwise (the default follows
    // the system locale).
    static QString currentPrimaryLanguage();
    static void setCurrentPrimaryLanguage(const QString &language);
};

// One edit the user asked for: replace `range` of the text with `replacement`. `marked`
// says the replacement is still being composed (pre-edit text of an input method).
struct TextEdit {
    TextRange range;
    QString replacement;
    bool marked = false;
    bool commitsMarked = false;  // the edit ends a composition
};

// The state an edit rule needs of an input.
struct TextEditState {
    QString text;
    TextRange selection;  // the caret when empty
    std::optional<TextRange> marked;
};

// Edits a key press stands for: typing, deleting backwards or forwards; nothing for keys that
// only move the caret or run commands.
std::optional<TextEdit> editForKey(const QKeyEvent &event, const TextEditState &state);
// The edit an input-method event stands for (a pre-edit change or a commit).
std::optional<TextEdit> editForInputMethod(
    const QInputMethodEvent &event, const TextEditState &state);
// The text after an edit.
QString applyEdit(const QString &text, const TextEdit &edit);

// Shows a view where the keyboard would be (an input view and its accessory above it) while
// a text input edits; one shared host window at the keyboard's level.
class InputViewHost {
public:
    static constexpr double kWindowLevel = 1500;  // above the app and status bar, below alerts
    // Shows the views (either may be null) in place of the keyboard; `owner` identifies the
    // input so that a later input's show replaces it and only the owner hides it.
    static void show(const void *owner, View *inputView, View *accessoryView);
    static void hide(const void *owner);
    static bool isShowing(const View *view);
};

// Edit menu item titles, as the platform shows them.
inline const QString kMenuCopy = QStringLiteral("复制");
inline const QString kMenuCut = QStringLiteral("剪切");
inline const QString kMenuPaste = QStringLiteral("粘贴");
inline const QString kMenuSelect = QStringLiteral("选择");
inline const QString kMenuSelectAll = QStringLiteral("全选");

}  // namespace ui

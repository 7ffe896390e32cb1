// A text view with a placeholder, two slots for objects a cell or screen attaches, and the
// app's length limit with its tip.
#pragma once

#include "sys/NotificationCenter.h"
#include "ui/TextView.h"

#include <QPointer>

#include <any>

namespace ui {
class Label;
}

class ZQObjectTextView : public ui::TextView {
    Q_OBJECT
public:
    static constexpr int kPlaceholderTag = 999;

    explicit ZQObjectTextView(const ui::Rect &frame = ui::Rect(), ui::View *superview = nullptr);
    ~ZQObjectTextView() override;

    // Never read by the view; a cell keeps its row's model here.
    std::any object() const { return _object; }
    void setObject(std::any object) { _object = std::move(object); }
    std::any object1() const { return _object1; }
    void setObject1(std::any object) { _object1 = std::move(object); }

    // A new placeholder shows from the next drawing.
    QString placeholder() const { return _placeholder; }
    void setPlaceholder(const QString &placeholder);
    // Taken once, when the placeholder label is made.
    ui::Color placeholderColor() const { return _placeholderColor; }
    void setPlaceholderColor(const ui::Color &color) { _placeholderColor = color; }
    // Null until the first drawing with a placeholder.
    ui::Label *placeHolderLabel() const { return _placeHolderLabel; }

    // Sets the text and updates the placeholder at once (the base setText does not).
    void setText(const QString &text);
    // Shows the placeholder while the text is empty.
    void textChanged();
    // Cuts the text to `max` units, with the tip when `showTip`; see TextLengthLimit.
    void limitMaxNum(qint64 max, bool showTip);

protected:
    void draw(QPainter &painter, const ui::Rect &rect) override;

private:
    void preparePlaceholder();

    std::any _object;
    std::any _object1;
    QString _placeholder = QStringLiteral("");
    ui::Color _placeholderColor = ui::Color::lightGray();
    QPointer<ui::Label> _placeHolderLabel;
    sys::ObserverId _observer = 0;
};

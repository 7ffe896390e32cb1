// A label that shows a grey placeholder while it has no text.
#pragma once

#include "ui/Label.h"

#include <QPointer>

class ZQPlaceholderLabel : public ui::Label {
    Q_OBJECT
public:
    explicit ZQPlaceholderLabel(const ui::Rect &frame = ui::Rect(), ui::View *superview = nullptr);

    // The inner label that shows the placeholder.
    ui::Label *label_placeHolder() const { return _placeHolder; }
    // The placeholder's top-left corner inside the label.
    ui::Point placeholderOffset() const { return _offset; }
    void setPlaceholderOffset(const ui::Point &offset);
    QString placeholder() const;
    void setPlaceholder(const QString &placeholder);
    void setPlaceholderColor(const ui::Color &color);

    // Set the text, then show the placeholder exactly while the new text is empty.
    void setText(const QString &text);
    void setAttributedText(const std::optional<ui::AttributedString> &text);

private:
    void initlize();
    // The placeholder spans the label's width right of the offset, one line of its font high.
    void updatePlaceHolder();

    QPointer<ui::Label> _placeHolder;
    ui::Point _offset;
};

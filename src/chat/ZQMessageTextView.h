// The chat input bar's text field: a text view with a placeholder drawn while it is empty.
#pragma once

#include "ui/Color.h"
#include "ui/TextView.h"

namespace ui {
class Label;
}

class ZQMessageTextView : public ui::TextView {
    Q_OBJECT
public:
    explicit ZQMessageTextView(const ui::Rect &frame = ui::Rect(), ui::View *superview = nullptr);

    // Characters a placeholder may have before it is cut: 33 on a phone, 109 on a tablet.
    static int maxCharactersPerLine();

    QString placeHolder() const { return _placeHolder; }
    void setPlaceHolder(const QString &placeHolder);
    ui::Color placeHolderTextColor() const { return _placeHolderTextColor; }
    void setPlaceHolderTextColor(const ui::Color &color);
    // The placeholder as drawn (cut to the line), and whether it shows now.
    QString shownPlaceHolder() const;
    bool isShowingPlaceHolder() const;

    // Text put in by code: the view redraws and `textPropertyChanged` follows.
    void setText(const QString &text);
    void setFont(const ui::Font &font);
    void setTextAlignment(ui::TextAlignment alignment);

    void layoutSubviews() override;

Q_SIGNALS:
    // The "text" property changed by code (not by typing, which the delegate hears).
    void textPropertyChanged();

private:
    void refreshPlaceHolder();

    QString _placeHolder;
    ui::Color _placeHolderTextColor;
    ui::Label *_placeHolderLabel = nullptr;
};

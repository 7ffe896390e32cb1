// The text row of the initial-task table: a bordered text view with the task's placeholder;
// the table sets its text, tag and delegate.
#pragma once

#include "sys/Value.h"
#include "ui/TableView.h"

class ZQObjectTextView;

class InitTaskEditTextCell : public ui::TableViewCell {
    Q_OBJECT
public:
    static inline const QString kReuseIdentifier = QStringLiteral("EditText");
    static inline const QString kPlaceHoldTextKey = QStringLiteral("PlaceHoldText");

    explicit InitTaskEditTextCell(
        Style style = Style::Default, const QString &reuseIdentifier = kReuseIdentifier);

    // The task's entry: its "PlaceHoldText" becomes the placeholder.
    void setInfo(const sys::Value &info);

    ZQObjectTextView *textView() const { return _textView; }

    void layoutSubviews() override;

private:
    ZQObjectTextView *_textView;
};

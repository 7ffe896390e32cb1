// One 44-point form row: a title on the left, a text field after it, an optional arrow on the
// right and a bottom line; the field can be limited to a number of characters.
#pragma once

#include "ui/Color.h"
#include "ui/View.h"

#include <QPointer>

namespace ui {
class ImageView;
class Label;
class TextField;
}  // namespace ui

class ZQBaseInputTextView : public ui::View {
    Q_OBJECT
public:
    static inline const QString kArrowImageName = QStringLiteral("ic_list_arrow.png");

    explicit ZQBaseInputTextView(const ui::Rect &frame = ui::Rect(), ui::View *superview = nullptr);

    bool hasLine() const { return _hasLine; }
    void setHasLine(bool hasLine);
    bool isEnable() const { return _isEnable; }
    void setIsEnable(bool enable);
    bool isNeedArrowView() const { return _isNeedArrowView; }
    void setIsNeedArrowView(bool need);
    QString placeHolder() const { return _placeHolder; }
    void setPlaceHolder(const QString &placeHolder);
    QString title() const { return _title; }
    void setTitle(const QString &title);
    ui::Color titleColor() const { return _titleColor; }
    void setTitleColor(const ui::Color &color);
    ui::Color textColor() const { return _textColor; }
    void setTextColor(const ui::Color &color);
    // 0: no limit.
    qint64 limitNumber() const { return _limitNumber; }
    void setLimitNumber(qint64 limit) { _limitNumber = limit; }
    // The field's own text.
    QString text() const;
    void setText(const QString &text);

    ui::TextField *nameTextField() const { return _nameTextField; }
    ui::Label *nametap() const { return _nametap; }
    ui::ImageView *arrowView() const { return _arrowView; }
    ui::Label *line() const { return _line; }

    void layoutSubviews() override;

private:
    void limitCheck();

    bool _hasLine = false;
    bool _isEnable = true;
    bool _isNeedArrowView = false;
    QString _placeHolder;
    QString _title;
    ui::Color _titleColor;
    ui::Color _textColor;
    qint64 _limitNumber = 0;
    ui::TextField *_nameTextField = nullptr;
    ui::Label *_nametap = nullptr;
    ui::ImageView *_arrowView = nullptr;
    ui::Label *_line = nullptr;
};

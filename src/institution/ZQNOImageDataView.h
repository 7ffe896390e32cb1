// The album's empty state: an icon, "上传照片展现你的精彩吧", the album's limit notice (set by the
// screen) and the orange "添加照片" button.
#pragma once

#include "ui/View.h"

namespace ui {
class Button;
class ImageView;
class Label;
}  // namespace ui

class ZQNOImageDataView : public ui::View {
    Q_OBJECT
public:
    static inline const QString kTitleText = QStringLiteral("上传照片展现你的精彩吧");
    static inline const QString kAddTitle = QStringLiteral("添加照片");
    static inline const QString kIconName = QStringLiteral("no_photo_icon");

    explicit ZQNOImageDataView(const ui::Rect &frame = ui::Rect(), ui::View *superview = nullptr);

    ui::ImageView *iconView() const { return _iconView; }
    ui::Label *titleLabel() const { return _titleLabel; }
    ui::Label *noticelimitLabel() const { return _noticelimitLabel; }
    ui::Button *addButton() const { return _addButton; }

    void layoutSubviews() override;

private:
    void setupView();

    ui::View *_container = nullptr;
    ui::ImageView *_iconView = nullptr;
    ui::Label *_titleLabel = nullptr;
    ui::Label *_noticelimitLabel = nullptr;
    ui::Button *_addButton = nullptr;
};

// A tile of the member analyses: a coloured bar on top, the kind's icon (grey without data)
// above its title; it reports touches as a control.
#pragma once

#include "ui/Control.h"

namespace ui {
class ImageView;
class Label;
}  // namespace ui

class AnalysisContentView final : public ui::Control {
    Q_OBJECT
public:
    // 0: source analysis, 1: region analysis.
    AnalysisContentView(quint64 anylsisStyle, quint64 dataStyle, ui::View *superview = nullptr);
    static AnalysisContentView *initWithAnyalsisStyle(quint64 anylsisStyle, quint64 dataStyle)
    {
        return new AnalysisContentView(anylsisStyle, dataStyle);
    }

    quint64 anylsisStyle() const { return _anylsisStyle; }
    quint64 dataStyle() const { return _dataStyle; }
    // 0: the grey icon, 1: the coloured one; redraws only on a change.
    void setDataStyle(quint64 dataStyle);
    // How many times the content has been set up (a test sees a redraw).
    int setupCount() const { return _setupCount; }

    ui::View *strokeView() const { return _strokeView; }
    ui::ImageView *iconImgView() const { return _iconImgView; }
    ui::Label *titleLabel() const { return _titleLabel; }

    void layoutSubviews() override;

private:
    void setupContent();

    quint64 _anylsisStyle = 0;
    quint64 _dataStyle = 0;
    int _setupCount = 0;
    ui::View *_strokeView = nullptr;
    ui::ImageView *_iconImgView = nullptr;
    ui::Label *_titleLabel = nullptr;
};

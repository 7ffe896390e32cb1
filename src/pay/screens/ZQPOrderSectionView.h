// The header of a pay-method group: its title and, when the group has a help text, a help
// button.
#pragma once

#include "ui/View.h"

#include <memory>

class ZQPPayMethodModel;
namespace ui {
class Button;
class Label;
}  // namespace ui

class ZQPOrderSectionView final : public ui::View {
    Q_OBJECT
public:
    static constexpr double kHeaderHeight = 30;

    explicit ZQPOrderSectionView(const ui::Rect &frame, ui::View *superview = nullptr);
    ~ZQPOrderSectionView() override;

    const std::shared_ptr<ZQPPayMethodModel> &model() const { return _model; }
    void setModel(const std::shared_ptr<ZQPPayMethodModel> &model);

    ui::Label *titleLbl() const { return _titleLbl; }
    ui::Button *helpBtn() const { return _helpBtn; }

private:
    std::shared_ptr<ZQPPayMethodModel> _model;
    ui::Label *_titleLbl = nullptr;
    ui::Button *_helpBtn = nullptr;
};

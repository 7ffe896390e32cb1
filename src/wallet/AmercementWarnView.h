// A notice of an outstanding fine built from the overview's raw "owe" dictionary: the amount in
// red, the platform's explanation and "查看详情". The app builds it but no screen shows it.
#pragma once

#include "sys/Value.h"
#include "ui/Button.h"
#include "ui/Label.h"
#include "ui/View.h"

#include <QPointer>
#include <QString>

#include <functional>

class AmercementWarnView final : public ui::View {
    Q_OBJECT
public:
    static inline const QString kDetailTitle = QStringLiteral("查看详情");
    // What the notice adds to its explanation's height.
    static constexpr double kFrameHeight = 73;

    explicit AmercementWarnView(ui::View *superview = nullptr);

    // The raw "owe" dictionary: "owemoney" (0 when missing), "msg" (empty when missing); a
    // value that is no dictionary reads as one without either key.
    void setData(const sys::Value &owe);
    void setDetailBlock(std::function<void()> block) { _detailBlock = std::move(block); }

    // The explanation wrapped to the screen width less 20, rounded up, plus 73.
    [[nodiscard]] double heightForView() const;

    ui::Label *fineLabel() const { return _fineLabel; }
    ui::Label *msgLabel() const { return _msgLabel; }
    ui::Button *detailButton() const { return _detailButton; }

protected:
    void layoutSubviews() override;

private:
    QPointer<ui::Label> _fineLabel;
    QPointer<ui::Label> _msgLabel;
    QPointer<ui::Button> _detailButton;
    std::function<void()> _detailBlock;
};

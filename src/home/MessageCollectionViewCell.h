// The home screen's new-lead message: a dark button with the count that opens the lead list,
// or nothing while there is no news.
#pragma once

#include "sys/Value.h"
#include "ui/CollectionView.h"

#include <functional>

namespace ui {
class Button;
}

class MessageCollectionViewCell final : public ui::CollectionViewCell {
    Q_OBJECT
public:
    static inline const QString kReuseIdentifier = QStringLiteral("messageReuseIdentifier");
    static constexpr double kButtonWidth = 160;
    static constexpr double kButtonHeight = 35;

    explicit MessageCollectionViewCell(const QString &reuseIdentifier = kReuseIdentifier);

    // 50 when the number is above 0, else 0.1.
    static double hegihtForObjects(const sys::Value &number);

    const QString &message() const { return _message; }
    // An empty or null text takes the button away; the same text again does nothing.
    void setMessage(const QString &message);
    void setActionBlock(std::function<void()> block) { _actionBlock = std::move(block); }
    // Made on first use.
    ui::Button *messageBtn();
    // How many times a new text laid the cell out.
    int layoutCount() const { return _layoutCount; }
    void messageBtnAction();
    void layoutSubviews() override;

private:
    QString _message;
    std::function<void()> _actionBlock;
    ui::Button *_messageBtn = nullptr;
    int _layoutCount = 0;
};

// A light grey panel with an icon and a message that covers a view (or a rectangle of it)
// while there is nothing to show; class operations add it and take it away again.
#pragma once

#include "ui/Text.h"
#include "ui/View.h"

#include <optional>

namespace ui {
class ImageView;
class Label;
}  // namespace ui

class NoRecordView : public ui::View {
    Q_OBJECT
public:
    static inline const QString kDefaultIcon = QStringLiteral("ic_emotion_faint_n.png");
    static constexpr double kSpacing = 20;
    // The info label's bottom sits this far above the view's bottom on a 320-point screen.
    static constexpr double kInfoBottom = 91;
    static constexpr double kInfoIconTop = 154;

    // Each adds a new panel as the last subview of `view` and returns it.
    static NoRecordView *showRecordViewAddedTo(ui::View *view, const QString &message);
    static NoRecordView *showRecordViewAddedTo(
        ui::View *view, const ui::Rect &frame, const QString &message);
    static NoRecordView *showRecordViewAddedTo(ui::View *view, const QString &tipImage,
        const QString &message, const std::optional<ui::AttributedString> &attributStr);
    static NoRecordView *showRecordViewAddedTo(ui::View *view, const ui::Rect &frame,
        const QString &tipImage, const QString &message,
        const std::optional<ui::AttributedString> &attributStr);
    static NoRecordView *showRecordViewAddedTo(ui::View *view, const QString &tipImage,
        const QString &message, const std::optional<ui::AttributedString> &attributStr,
        const QString &infoMessage, bool needTransform);
    // Removes every panel among the view's direct subviews.
    static void hideRecordViewForView(ui::View *view);
    static QList<NoRecordView *> allHUDsForView(ui::View *view);

    // A null message or info leaves that text out; the attributed text replaces the message.
    NoRecordView(const ui::Rect &frame, const QString &tipImage, const QString &message,
        const std::optional<ui::AttributedString> &attributStr, const QString &infoMessage,
        bool needTransform);

    // Null when the icon's picture does not exist.
    ui::ImageView *emptyView() const { return _emptyView; }
    ui::Label *textLabel() const { return _textLabel; }
    // Null without an info message.
    ui::Label *infoLabel() const { return _infoLabel; }

    void layoutSubviews() override;
    // The end of the icon's transition.
    void animationFinished(bool finished);

private:
    void placeIcon();

    ui::ImageView *_emptyView = nullptr;
    ui::Label *_textLabel = nullptr;
    ui::Label *_infoLabel = nullptr;
};

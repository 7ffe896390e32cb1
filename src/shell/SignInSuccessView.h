// The short celebration of a successful daily sign-in: "+N积分" and a line of text in a card
// over a dimmed overlay on the window; a tap on the dim or two seconds hide it.
#pragma once

#include "ui/ImageView.h"
#include "ui/Label.h"
#include "ui/View.h"

#include <QPointer>

#include <functional>

class SignInSuccessView final : public ui::View {
    Q_OBJECT
public:
    static inline const QString kNumberFormat = QStringLiteral("+%@积分");
    static inline const QString kContentFormat = QStringLiteral("%@获得%@积分!");
    static inline const QString kArtImage = QStringLiteral("bg_signIn_success");
    static constexpr double kWidth = 250;
    static constexpr double kHeight = 250;
    static constexpr double kTopOffset = 100;
    static constexpr double kHideDelay = 2;
    static constexpr double kDimAlpha = 0.7;
    static constexpr double kGrowSeconds = 0.3;
    static constexpr double kSettleSeconds = 0.15;
    static constexpr double kGrowScale = 1.2;

    // Null when the number's integer value is below 1; else the popup, shown on the
    // application's window.
    static SignInSuccessView *showViewWith(const QString &number, const QString &content);

    explicit SignInSuccessView(ui::View *superview = nullptr);

    ui::Label *numLabel() const { return _numLabel; }
    ui::Label *contentLabel() const { return _contentLabel; }
    // The dimmed overlay the popup sits in while shown.
    ui::View *overlay() const { return _overlay; }

    void setHideCallback(std::function<void()> callback) { _hideCallback = std::move(callback); }

    // Fills the labels with the number and the content text.
    void fillWith(const QString &number, const QString &content);
    void showAnimateInView(ui::View *view);
    // Runs the hide callback, then takes the overlay (with the popup) away; a later call finds
    // nothing left and changes nothing.
    void hide();

    void layoutSubviews() override;

private:
    QPointer<ui::ImageView> _art;
    QPointer<ui::Label> _numLabel;
    QPointer<ui::Label> _contentLabel;
    QPointer<ui::View> _overlay;
    std::function<void()> _hideCallback;
    bool _hidden = false;
};

// A 40-point orange tip strip with a one-line text and a close button; its action button is
// made hidden and given no place.
#pragma once

#include "ui/View.h"

#include <functional>

namespace ui {
class Button;
class Label;
}  // namespace ui

class QMCreateCourseCertificationView : public ui::View {
    Q_OBJECT
public:
    static inline const QString kDefaultText = QStringLiteral("未生效老师的课程无法被学生搜索到");
    static inline const QString kCertificateTitle = QStringLiteral("去生效");
    static inline const QString kCloseImageName = QStringLiteral("ic_closetipbar");
    static constexpr double kCloseButtonWidth = 40;

    // Static, so the owner can size the frame before the strip exists.
    static double viewHeight() { return 40; }

    explicit QMCreateCourseCertificationView(const ui::Rect &frame, ui::View *superview = nullptr);

    // These getters create their view on first call and return the same one afterwards, so the
    // owner can restyle it or add its own targets.
    ui::Label *label();
    ui::Button *closeButton();
    ui::Button *certificateButton();
    ui::View *bottomLine();

    void closeAction();
    void certificateAction();
    // Holds one callback: a second call replaces the first. The callback may outlive what it
    // captures, so the owner should capture weakly.
    void setCloseCallback(std::function<void()> callback) { _closeCallback = std::move(callback); }
    void setCertificationCallback(std::function<void()> callback)
    {
        _certificationCallback = std::move(callback);
    }

    void layoutSubviews() override;

private:
    // Null until the matching getter runs; each view is created as a child of this strip.
    ui::Label *_label = nullptr;
    ui::Button *_closeButton = nullptr;
    ui::Button *_certificateButton = nullptr;
    ui::View *_bottomLine = nullptr;
    std::function<void()> _closeCallback;
    std::function<void()> _certificationCallback;
};

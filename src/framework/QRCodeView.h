// A full-screen overlay with a white card: a title, the QR code of a URL with a small avatar in
// its centre and a tip. One tap closes it; a finger held on it saves the card to the photo
// album. A screen makes it with the screen's bounds, sets the texts, adds it to the main window
// and fades it in.
#pragma once

#include "sys/Error.h"
#include "ui/Image.h"
#include "ui/View.h"

#include <QPointer>
#include <QString>

class QRCodeView : public ui::View {
    Q_OBJECT
public:
    static constexpr double kCardWidth = 261;
    static constexpr double kCardHeight = 303;
    static constexpr double kCodeSide = 168;
    static constexpr double kAvatarSide = 30;

    explicit QRCodeView(const ui::Rect &frame = ui::Rect(), ui::View *superview = nullptr);

    // The texts are read once, when the view is first laid out.
    QString title() const { return _title; }
    void setTitle(const QString &title) { _title = title; }
    QString url() const { return _url; }
    void setUrl(const QString &url) { _url = url; }
    QString avatarUrl() const { return _avatarUrl; }
    void setAvatarUrl(const QString &avatarUrl) { _avatarUrl = avatarUrl; }
    QString bottomTip() const { return _bottomTip; }
    void setBottomTip(const QString &bottomTip) { _bottomTip = bottomTip; }
    // The white card; null until the first layout.
    ui::View *subView() const { return _subView; }
    void setSubView(ui::View *view) { _subView = view; }

    // Builds the card on the first layout.
    void layoutSubviews() override;
    // Tap count 1 closes the overlay; 0 (a finger held longer than a tap) saves the card.
    void touchesEnded(const ui::Touch &touch) override;
    // The card drawn at one pixel a point: 261 x 303 pixels, without the dimming behind it.
    ui::Image captureView();
    // The album write's completion: a text toast on success, the error's reason otherwise.
    void image(const ui::Image &image, const sys::Error &error, void *contextInfo);

private:
    void buildContent();

    QString _title;
    QString _url;
    QString _avatarUrl;
    QString _bottomTip;
    QPointer<ui::View> _subView;
    bool _built = false;
};

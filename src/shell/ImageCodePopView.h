// The image captcha of a code request: a picture fetched from the server for this device, a
// "换一张" button and the field the user types the picture's text into.
#pragma once

#include "ui/View.h"

#include <QPointer>
#include <QString>
#include <QUrl>

#include <functional>
#include <memory>

class CusAlertView;
class WNCircleLoadingView;
namespace sys {
class HttpImageFetcher;
}
namespace ui {
class Button;
class ImageView;
class Label;
class TapGesture;
class TextField;
}  // namespace ui

class ImageCodePopView final : public ui::View {
    Q_OBJECT
public:
    static inline const QString kTitle = QStringLiteral("请输入图形验证码");
    static inline const QString kChangeTitle = QStringLiteral("换一张");
    static inline const QString kPlaceholder = QStringLiteral("请输入上方验证码");
    static inline const QString kFailureImage = QStringLiteral("ic_load_failure");
    static inline const QString kCaptchaPath = QStringLiteral("app/captcha.do");
    static inline const QString kEmptyCaptchaTip = QStringLiteral("请输入正确图形验证码");
    static constexpr double kEmptyCaptchaSeconds = 3;
    // The size the code requests make it with.
    static constexpr double kWidth = 270;
    static constexpr double kHeight = 138;
    // A fetched picture shows this long after the spinner stopped.
    static constexpr double kShowDelay = 0.3;

    explicit ImageCodePopView(
        const ui::Rect &frame = ui::Rect(0, 0, kWidth, kHeight), ui::View *superview = nullptr);
    ~ImageCodePopView() override;

    // "<institution API host>/app/captcha.do?uuid=<device identifier, percent-encoded>".
    static QUrl captchaUrl();

    // Shows `content` (a new picture fetched) in the captcha alert of the code requests: white,
    // "取消" and an orange "确定". Before a button closes it the alert asks `shouldDismiss`
    // (skipped once `context` is gone); after "取消" closed it, `cancelled` runs.
    static CusAlertView *showInAlert(ImageCodePopView *content, QObject *context,
        std::function<bool(qint64 index)> shouldDismiss, std::function<void()> cancelled);
    // The view a message over the alert goes to: the alert's while it shows, else none.
    static ui::View *overlayOf(CusAlertView *alert);
    // The check of "确定": ends editing in `alert`; with an empty field it shows the tip over
    // the alert, fetches a new picture and answers false; else true (the request may go).
    bool acceptCode(CusAlertView *alert);

    QString codeString() const;
    void setCodeString(const QString &code);
    // Fetches a new captcha, replacing one still on its way; `sender` (may be null) and the
    // picture's tap stay disabled until the fetch ends.
    void changeImageCode(ui::Button *sender);
    void changeImageTap();
    // Empty field and a new captcha.
    void reset();
    void showLoadingView();
    void hidLoadingView();

    ui::ImageView *codeImageView() const { return _codeImageView; }
    ui::TextField *popCodeTextField() const { return _popCodeTextField; }
    ui::Button *changeButton() const { return _changeButton; }
    WNCircleLoadingView *loadingView() const { return _loadingView; }
    ui::TapGesture *imageTap() const { return _imageTap; }
    // The running download's id, 0 when none runs.
    quint64 operation() const { return _operation; }

private:
    void setUpSubView();
    void finishDownload(
        quint64 generation, QPointer<ui::Button> sender, const QByteArray &body, bool failed);

    ui::Label *_titleLabel = nullptr;
    ui::ImageView *_codeImageView = nullptr;
    ui::Button *_changeButton = nullptr;
    ui::TextField *_popCodeTextField = nullptr;
    WNCircleLoadingView *_loadingView = nullptr;
    ui::TapGesture *_imageTap = nullptr;
    std::unique_ptr<sys::HttpImageFetcher> _fetcher;
    quint64 _operation = 0;
    // Raised by every fetch, so a picture shown late never covers a newer one.
    quint64 _generation = 0;
    bool _finished = true;
};

// The certificate photo slot of the certification forms: a sample picture beside an upload box.
// A tap on the box asks the form (and through it the screen) for a picture; the picture is
// compressed to JPEG and uploaded, and the storage id that comes back is what the form sends.
#pragma once

#include "sys/Value.h"
#include "ui/View.h"
#include "ui/WeakDelegate.h"

#include <QByteArray>

#include <functional>

namespace ui {
class Button;
class Font;
class ImageView;
class Label;
}  // namespace ui
class ZQCertificateImageView;

// The form that holds a slot; each operation is sent only when the delegate answers that it
// implements it.
class ZQCertificateImageViewDelegate {
public:
    virtual ~ZQCertificateImageViewDelegate() = default;

    [[nodiscard]] virtual bool respondsToTapImageViewWith() const { return false; }
    virtual void tapImageViewWith(ui::ImageView *imageView, ZQCertificateImageView *cerView)
    {
        Q_UNUSED(imageView);
        Q_UNUSED(cerView);
    }
    [[nodiscard]] virtual bool respondsToImageSelected() const { return false; }
    virtual void imageSelected(ZQCertificateImageView *cerView) { Q_UNUSED(cerView); }
};

class ZQCertificateImageView : public ui::View {
    Q_OBJECT
public:
    static inline const QString kSampleCaption = QStringLiteral("参考实例");
    static inline const QString kUploadButtonTitle = QStringLiteral("点击上传");
    static inline const QString kUploadingText = QStringLiteral("上传中......");
    static inline const QString kUploadFailedText = QStringLiteral("上传失败");
    static inline const QString kStatusPassedText = QStringLiteral("通过审核 点击更换");
    static inline const QString kStatusFailedText = QStringLiteral("审核失败 点击更换");
    static inline const QString kAddPicsImageName = QStringLiteral("ic_addpics");
    // The name the picture goes out under; the file on disk is a private one of its own.
    static inline const QString kUploadFileName = QStringLiteral("saveFor.jpg");
    static inline const QString kUploadMimeType = QStringLiteral("image/jpg");
    // Above this many megabytes the picture is encoded once more to about this size.
    static constexpr double kMaxUploadMB = 3;
    static constexpr double kTargetUploadBytes = 3145728;

    // The JPEG bytes of a picture at a quality (0 ... 1); tests put their own in its place.
    using JpegEncoder = std::function<QByteArray(const ui::Image &image, double quality)>;
    static void setJpegEncoderForTesting(JpegEncoder encoder);
    // The quality of the second encoding after a first one of `byteLength` bytes; 0 when the
    // first one is sent as it is.
    [[nodiscard]] static double reencodeQuality(qint64 byteLength);

    explicit ZQCertificateImageView(
        const ui::Rect &frame = ui::Rect(), ui::View *superview = nullptr);

    QString title() const { return _title; }
    void setTitle(const QString &title);
    QString notice() const { return _notice; }
    void setNotice(const QString &notice);
    QString reason() const { return _reason; }
    void setReason(const QString &reason);
    ui::Image sampleImage() const { return _sampleImage; }
    void setSampleImage(const ui::Image &image);
    ui::Image image() const { return _image; }
    // None shows the empty box.
    void setImage(const ui::Image &image);
    // The address of a picture already stored on the server; a blank one shows the empty box.
    QString imageUrl() const { return _imageUrl; }
    void setImageUrl(const QString &imageUrl);
    // The storage id of the uploaded picture, which the form sends.
    QString imageId() const { return _imageId; }
    void setImageId(const QString &imageId);
    quint64 imageStatus() const { return _imageStatus; }
    void setImageStatus(quint64 imageStatus);
    bool isEnable() const { return _isEnable; }
    void setIsEnable(bool isEnable);
    ZQCertificateImageViewDelegate *delegate() const { return _delegate.get(); }
    void setDelegate(ZQCertificateImageViewDelegate *delegate) { _delegate = delegate; }
    // Width divided by height of the sample and of the box.
    float imageAspectRatio() const { return _imageAspectRatio; }
    void setImageAspectRatio(float ratio);
    QString uploadStatusText() const { return _uploadStatusText; }
    void setUploadStatusText(const QString &text);
    bool showUploadStatus() const { return _showUploadStatus; }
    void setShowUploadStatus(bool show);

    // The height the slot needs at its width (the slot's own `height`).
    [[nodiscard]] double contentHeight() const;
    // Compresses and uploads the picture; the box shows "上传中......" until the answer.
    void upLoadWithImage(const ui::Image &image);
    // The picture view's tap.
    void tapImageView();
    // A new label in this text colour and font, for the slot's texts.
    ui::Label *setLabelWithColor(const ui::Color &color, const ui::Font &font);

    ui::Label *titleLabel() const { return _titleLabel; }
    ui::Label *noticeLabel() const { return _noticeLabel; }
    ui::Label *reasonLabel() const { return _reasonLabel; }
    ui::ImageView *sampleImageView() const { return _sampleImageView; }
    ui::Label *sampleLabel() const { return _sampleLabel; }
    ui::Button *uploadButton() const { return _uploadButton; }
    ui::ImageView *imageView() const { return _imageView; }
    ui::Label *statusLabel() const { return _statusLabel; }
    ui::Label *uploadLabel() const { return _uploadLabel; }

    void layoutSubviews() override;

private:
    struct Encoded;
    // The upload's second half, on the main thread once the picture is encoded; `slot` may be
    // gone by then.
    static void sendEncoded(
        const QPointer<ZQCertificateImageView> &slot, QObject *job, const Encoded &encoded);
    // The answer of the upload endpoint, read into the box.
    void takeUploadAnswer(const sys::Value &answer);
    void updateStatusShow();
    void showEmptyBox(bool empty);
    // The width of each box: both boxes and the three gaps of 45 fill the screen.
    static double boxWidth();
    double boxHeight() const;
    // Height of a wrapped 13-point text at the slot's width.
    double textHeight(const QString &text) const;

    QString _title;
    QString _notice;
    QString _reason;
    ui::Image _sampleImage;
    ui::Image _image;
    QString _imageUrl;
    QString _imageId;
    quint64 _imageStatus = 4;
    bool _isEnable = false;
    ui::WeakDelegate<ZQCertificateImageViewDelegate> _delegate;
    float _imageAspectRatio = 1.5f;
    QString _uploadStatusText;
    bool _showUploadStatus = false;

    ui::Label *_titleLabel = nullptr;
    ui::Label *_noticeLabel = nullptr;
    ui::Label *_reasonLabel = nullptr;
    ui::ImageView *_sampleImageView;
    ui::Label *_sampleLabel;
    ui::Button *_uploadButton;
    ui::ImageView *_imageView;
    ui::Label *_statusLabel;
    ui::Label *_uploadLabel;
};

/*
 * Shows one certificate photo slot, with optional texts over a sample box and a picture box, and
 * uploads the picture chosen for it. Setters store a value and either update a view or ask for a
 * new layout; contentHeight and layoutSubviews repeat the same arithmetic and must change
 * together. An upload encodes on a background queue, returns to the main thread to send, and ends
 * with either a storage id or a failure text. Each upload has its own job object, separate from
 * the slot, which carries the cleanup if the slot is deleted meanwhile. The encoder override is
 * shared by all slots and guarded by a mutex, since encoding happens off the main thread.
 */
#include "institution/ZQCertificateImageView.h"

#include "api/NSDictionaryJsonObject.h"
#include "api/NSStringutils.h"
#include "api/ZQDeployEnv.h"
#include "api/ZQHTTPClient.h"
#include "framework/UIColorQMConstant.h"
#include "framework/UIImageViewcache.h"
#include "sys/AppHome.h"
#include "sys/ConcurrentQueue.h"
#include "sys/Crypto.h"
#include "sys/Dispatch.h"
#include "sys/Logger.h"
#include "ui/Button.h"
#include "ui/Font.h"
#include "ui/Gesture.h"
#include "ui/ImageView.h"
#include "ui/Label.h"
#include "ui/Screen.h"

#include <QDir>
#include <QFile>

#include <mutex>

namespace {

constexpr double kSlotSideMargin = 10;
// Used three times across the screen: left of the sample, between the boxes and right of the
// picture.
constexpr double kSlotBoxGap = 45;
constexpr double kSlotBottomLabelHeight = 29;
constexpr double kSlotButtonSpacing = 6;
constexpr int kStatusPassed = 1;
constexpr int kStatusFailed = 2;

// A local static is built on first use, and C++ makes that thread-safe, so no start-up order
// matters.
std::mutex &slotEncoderMutex()
{
    static std::mutex mutex;
    return mutex;
}

ZQCertificateImageView::JpegEncoder &slotEncoder()
{
    static ZQCertificateImageView::JpegEncoder encoder;
    return encoder;
}

QByteArray slotEncode(const ui::Image &image, double quality)
{
    ZQCertificateImageView::JpegEncoder encoder;
    {
        // The lock covers just the copy. Encoding a large picture under it would make other
        // uploads wait, and a change of encoder meanwhile does not affect the copy in use.
        std::lock_guard lock(slotEncoderMutex());
        encoder = slotEncoder();
    }
    // An empty function means no override, and the picture's own JPEG encoding is used.
    return encoder ? encoder(image, quality) : image.jpegData(quality);
}

// A new file only this user may read, made exclusively under a random name in the app's
// private temporary folder: an identity document never lands in the documents folder, never
// under a guessable name, and never in a file someone else made first.
QString writePrivateCopy(const QByteArray &bytes)
{
    const QString folder = sys::AppHome::tmp();
    // Succeeds as well when the folder is already there, and creates missing parents.
    if (!QDir().mkpath(folder))
        return QString();
    // Twelve random bytes become 24 hex digits in the name.
    const QString path = folder + QStringLiteral("/saveFor-")
        + QString::fromLatin1(sys::Crypto::randomBytes(12).toHex()) + QStringLiteral(".jpg");
    QFile file(path);
    // NewOnly makes the open fail if the name exists, so an existing file is not overwritten.
    if (!file.open(QIODevice::WriteOnly | QIODevice::NewOnly,
            QFileDevice::ReadOwner | QFileDevice::WriteOwner)) {
        return QString();
    }
    // Writes are buffered, so a full disk may show up only at the flush. A partial file is closed
    // and removed, and the caller gets an empty path as for the other failures.
    if (file.write(bytes) != bytes.size() || !file.flush()) {
        file.close();
        QFile::remove(path);
        return QString();
    }
    // From here on the caller owns the file and has to remove it.
    return path;
}

}  // namespace

// Carries the result from the worker to the main thread. The upload sends the bytes, not the file,
// so an empty path does not stop it.
struct ZQCertificateImageView::Encoded {
    QByteArray bytes;
    QString path;  // empty when the copy could not be written
};

void ZQCertificateImageView::setJpegEncoderForTesting(JpegEncoder encoder)
{
    std::lock_guard lock(slotEncoderMutex());
    slotEncoder() = std::move(encoder);
}

// Returns 0 for "keep the first encoding", not as a quality to use. Above the limit the quality is
// the target size divided by the actual one, so a picture twice the target gives 0.5. The
// comparison is strict: a size exactly at the limit is kept.
double ZQCertificateImageView::reencodeQuality(qint64 byteLength)
{
    // Whole kilobytes, then megabytes with their fraction: 3 MB and 1023 bytes is still 3.
    const double megabytes = double(byteLength / 1024) / 1024;
    return megabytes > kMaxUploadMB ? kTargetUploadBytes / double(byteLength) : 0;
}

// The title, notice and reason labels are not made here; their setters create them on first use,
// and the layout treats a missing label as taking no room.
ZQCertificateImageView::ZQCertificateImageView(const ui::Rect &frame, ui::View *superview)
    : ui::View(frame, superview)
{
    using namespace UIColorQMConstant;
    _sampleImageView = new ui::ImageView(ui::Image(), this);
    _sampleImageView->setBackgroundColor(zq_gray_200());
    _sampleLabel = setLabelWithColor(zq_gray_600(), ui::Font::system(13));
    _sampleLabel->setTextAlignment(ui::TextAlignment::Center);
    _sampleLabel->setText(kSampleCaption);

    // Beneath the picture view, whose clear background lets it show while the box is empty.
    _uploadButton = new ui::Button(ui::Button::Type::Custom, this);
    _uploadButton->setImage(ui::Image::named(kAddPicsImageName));
    _uploadButton->setTitle(kUploadButtonTitle);
    _uploadButton->setTitleColor(zq_gray_400());
    _uploadButton->titleLabel()->setFont(ui::Font::system(13));
    _uploadButton->setBackgroundColor(zq_gray_200());
    // The button is decoration: taps belong to the picture view that lies over it with the same
    // frame.
    _uploadButton->setUserInteractionEnabled(false);
    // The picture above the title, both centred: this platform's buttons move each part by
    // the whole of its insets, so each goes half the other's size.
    const ui::Size picture = _uploadButton->currentImage().size();
    // Measured after image, title and font are set. For a 24 by 24 picture and a title of 52 by
    // 16, the picture gets insets of -11 from the top and 26 from the left, the title 15 and -12.
    const ui::Size title = _uploadButton->titleLabel()->sizeThatFits(ui::Size());
    _uploadButton->setImageEdgeInsets(
        ui::EdgeInsets{-(title.height() + kSlotButtonSpacing) / 2, title.width() / 2, 0, 0});
    _uploadButton->setTitleEdgeInsets(
        ui::EdgeInsets{(picture.height() + kSlotButtonSpacing) / 2, -picture.width() / 2, 0, 0});

    _imageView = new ui::ImageView(ui::Image(), this);
    _imageView->setContentMode(ui::View::ContentMode::AspectFit);
    _imageView->setBackgroundColor(ui::Color::clear());
    _imageView->setUserInteractionEnabled(true);
    auto *tap = new ui::TapGesture(_imageView);
    tap->addTarget(this, [this](ui::GestureRecognizer *) { tapImageView(); });
    _imageView->addGestureRecognizer(tap);
    // Children of the picture view, so their frames are relative to the box and not to the slot.
    for (ui::Label **label : {&_statusLabel, &_uploadLabel}) {
        *label = new ui::Label(ui::Rect(), _imageView);
        (*label)->setFont(ui::Font::system(12));
        (*label)->setTextColor(ui::Color::whiteColor());
        (*label)->setBackgroundColor(ui::Color::black());
        (*label)->setTextAlignment(ui::TextAlignment::Center);
        (*label)->setHidden(true);
    }
    setNeedsLayout();
}

ui::Label *ZQCertificateImageView::setLabelWithColor(const ui::Color &color, const ui::Font &font)
{
    auto *label = new ui::Label(ui::Rect(), this);
    label->setTextColor(color);
    label->setFont(font);
    return label;
}

// The layout asks whether the label exists, not whether it has text: after the first call the
// title keeps its room even when set to an empty string. The slot's own height is not changed
// here, so the owner must apply contentHeight again.
void ZQCertificateImageView::setTitle(const QString &title)
{
    _title = title;
    if (!_titleLabel) {
        _titleLabel = setLabelWithColor(UIColorQMConstant::zq_gray_600(), ui::Font::system(15));
    }
    _titleLabel->setText(title);
    setNeedsLayout();
}

void ZQCertificateImageView::setNotice(const QString &notice)
{
    _notice = notice;
    if (!_noticeLabel) {
        _noticeLabel = setLabelWithColor(UIColorQMConstant::zq_gray_500(), ui::Font::system(13));
        _noticeLabel->setNumberOfLines(0);
    }
    _noticeLabel->setText(notice);
    setNeedsLayout();
}

void ZQCertificateImageView::setReason(const QString &reason)
{
    _reason = reason;
    if (!_reasonLabel) {
        _reasonLabel = setLabelWithColor(UIColorQMConstant::zq_red(), ui::Font::system(13));
        _reasonLabel->setNumberOfLines(0);
    }
    _reasonLabel->setText(reason);
    setNeedsLayout();
}

// No new layout is needed, as the box size comes from the screen and the ratio, not from the
// picture.
void ZQCertificateImageView::setSampleImage(const ui::Image &image)
{
    _sampleImage = image;
    _sampleImageView->setImage(image);
}

// A filled box gets a gray background, which fills the strips that an aspect-fit picture leaves
// free.
void ZQCertificateImageView::showEmptyBox(bool empty)
{
    _imageView->setBackgroundColor(empty ? ui::Color::clear() : UIColorQMConstant::zq_gray_200());
    _uploadButton->setHidden(!empty);
}

// Changes neither address nor storage id, and starts no upload; upLoadWithImage is a separate
// step.
void ZQCertificateImageView::setImage(const ui::Image &image)
{
    _image = image;
    _imageView->setImage(image);
    showEmptyBox(image.isNull());
}

// The delegate is told before loading starts, so it sees the new address while the box still shows
// the old state. A blank address brings back the empty look but leaves the current picture in the
// view; only setImage with a null picture takes that out.
void ZQCertificateImageView::setImageUrl(const QString &imageUrl)
{
    _imageUrl = imageUrl;
    if (ZQCertificateImageViewDelegate *d = _delegate.get(); d && d->respondsToImageSelected())
        d->imageSelected(this);
    if (NSStringutils::isBlankString(sys::Value(imageUrl))) {
        showEmptyBox(true);
        return;
    }
    UIImageViewcache::loadImageIntoView(_imageView, QUrl(imageUrl), ui::Image(), 0, nullptr);
    showEmptyBox(false);
}

void ZQCertificateImageView::setImageId(const QString &imageId)
{
    _imageId = imageId;
    if (ZQCertificateImageViewDelegate *d = _delegate.get(); d && d->respondsToImageSelected())
        d->imageSelected(this);
}

void ZQCertificateImageView::setImageStatus(quint64 imageStatus)
{
    _imageStatus = imageStatus;
    updateStatusShow();
}

void ZQCertificateImageView::setIsEnable(bool isEnable)
{
    _isEnable = isEnable;
    updateStatusShow();
}

void ZQCertificateImageView::updateStatusShow()
{
    // The text follows the audit state, but nothing in the slot shows the label again.
    if (_imageStatus == kStatusPassed)
        _statusLabel->setText(kStatusPassedText);
    else if (_imageStatus == kStatusFailed)
        _statusLabel->setText(kStatusFailedText);
    else
        _statusLabel->setHidden(true);
}

// Width divided by height, and it must not be 0 because boxHeight divides by it. It changes
// contentHeight too.
void ZQCertificateImageView::setImageAspectRatio(float ratio)
{
    _imageAspectRatio = ratio;
    setNeedsLayout();
}

void ZQCertificateImageView::setUploadStatusText(const QString &text)
{
    _uploadStatusText = text;
    _uploadLabel->setText(text);
}

void ZQCertificateImageView::setShowUploadStatus(bool show)
{
    _showUploadStatus = show;
    _uploadLabel->setHidden(!show);
}

// Taken from the screen, not from the slot, so the slot is expected to span the full screen width.
// At 375 the three gaps take 135 and each box gets 120.
double ZQCertificateImageView::boxWidth()
{
    return (ui::Screen::size().width() - 3 * kSlotBoxGap) / 2;
}

double ZQCertificateImageView::boxHeight() const
{
    return boxWidth() / double(_imageAspectRatio);
}

// Uses the same font size and side margins as the notice and reason labels; a change there has to
// be made here too, or wrapped text is cut off. The slot's width must be set first.
double ZQCertificateImageView::textHeight(const QString &text) const
{
    return NSStringutils::stringHeightWithFont(
        text, ui::Font::system(13), width() - 2 * kSlotSideMargin);
}

// With a title, a notice 16 high, no reason and a box 80 high, this is 47 + 26 + 80 + 20 = 173.
// The last 20 are the caption's gap of 5 and its height of 15.
double ZQCertificateImageView::contentHeight() const
{
    double h = _titleLabel ? 47 : 15;
    if (_noticeLabel)
        h += textHeight(_notice) + 10;
    if (_reasonLabel)
        h += textHeight(_reason) + 15;
    return h + boxHeight() + 20;
}

void ZQCertificateImageView::layoutSubviews()
{
    ui::View::layoutSubviews();
    const double textWidth = width() - 2 * kSlotSideMargin;
    double y = 15;
    if (_titleLabel) {
        _titleLabel->setFrame(ui::Rect(kSlotSideMargin, 15, textWidth, 17));
        // The top margin of 15, the title's 17 and another 15 below it.
        y = 47;
    }
    if (_noticeLabel) {
        const double h = textHeight(_notice);
        _noticeLabel->setFrame(ui::Rect(kSlotSideMargin, y, textWidth, h));
        y += h + 10;
    }
    if (_reasonLabel) {
        const double h = textHeight(_reason);
        _reasonLabel->setFrame(ui::Rect(kSlotSideMargin, y, textWidth, h));
        y += h + 15;
    }
    const double s = boxWidth();
    const double h = boxHeight();
    _sampleImageView->setFrame(ui::Rect(kSlotBoxGap, y, s, h));
    // With boxes 120 wide this starts at 210 and ends at 330, leaving the third gap of 45.
    const ui::Rect box(s + 2 * kSlotBoxGap, y, s, h);
    _imageView->setFrame(box);
    _uploadButton->setFrame(box);
    _sampleLabel->setFrame(ui::Rect(kSlotBoxGap, y + h + 5, s, 15));
    for (ui::Label *label : {_statusLabel, _uploadLabel})
        label->setFrame(ui::Rect(0, h - kSlotBottomLabelHeight, s, kSlotBottomLabelHeight));
}

void ZQCertificateImageView::tapImageView()
{
    if (ZQCertificateImageViewDelegate *d = _delegate.get(); d && d->respondsToTapImageViewWith())
        d->tapImageViewWith(_imageView, this);
}

// Returns at once, with encoding and sending still to come. Call it on the main thread, since it
// changes views before handing over the work.
void ZQCertificateImageView::upLoadWithImage(const ui::Image &image)
{
    setUploadStatusText(kUploadingText);
    setShowUploadStatus(true);
    // The id of an earlier picture must not be sent for this one, whatever its answer.
    setImageId(QString());
    // The upload's own object: it outlives a slot that is released meanwhile, so the private
    // copy is removed on every path.
    auto *job = new QObject();
    const QPointer<QObject> jobGuard(job);
    const QPointer<ZQCertificateImageView> slot(this);
    // The worker gets a copy of the picture and guarded pointers; it does not dereference the
    // slot, which belongs to the main thread and may be deleted at any moment.
    sys::ConcurrentQueue::global().async([image, jobGuard, slot] {
        Encoded encoded;
        encoded.bytes = slotEncode(image, 1.0);
        // The second encoding starts again from the picture, not from the first JPEG, so losses do
        // not add up.
        if (const double quality = reencodeQuality(encoded.bytes.size()); quality > 0)
            encoded.bytes = slotEncode(image, quality);
        encoded.path = writePrivateCopy(encoded.bytes);
        // Only logged: the bytes are in memory and are still sent.
        if (encoded.path.isEmpty())
            sys::logWarning("institution", "the certificate picture's private copy failed");
        // Views and the slot may be touched again only on the main thread.
        sys::dispatchMain(jobGuard, [jobGuard, slot, encoded] {
            ZQCertificateImageView::sendEncoded(slot, jobGuard.data(), encoded);
        });
    });
}

void ZQCertificateImageView::sendEncoded(
    const QPointer<ZQCertificateImageView> &slot, QObject *job, const Encoded &encoded)
{
    const QString path = encoded.path;
    // Captures by value, because it runs after this function has returned. The job is released
    // with deleteLater, since this can run inside a callback of the client that was given that
    // job.
    auto finish = [path, job] {
        if (!path.isEmpty())
            QFile::remove(path);
        job->deleteLater();
    };
    // The slot went away during encoding: nothing is sent, but the file and the job are still
    // cleaned up.
    if (!slot) {
        finish();
        return;
    }
    auto *client = new ZQHTTPClient(ZQDeployEnv::sharedInstance()->hostOrgApi(), job);
    const QByteArray bytes = encoded.bytes;
    // The form builder holds its own reference to the bytes, so they outlast this call. Both
    // outcomes run the cleanup before looking at the slot, which may have been deleted while the
    // request was under way.
    client->POST(
        ZQHTTPClient::kFileUploadPath, nullptr,
        [bytes](ZQMultipartFormData &form) {
            form.appendPartWithFileData(
                bytes, ZQHTTPClient::kAttachmentName, kUploadFileName, kUploadMimeType);
        },
        [slot, finish](const sys::HttpResponse &, const sys::Value &answer) {
            finish();
            if (slot)
                slot->takeUploadAnswer(answer);
        },
        [slot, finish](const sys::HttpResponse &, const sys::Error &) {
            finish();
            if (slot)
                slot->setUploadStatusText(kUploadFailedText);
        },
        job);
}

// A successful HTTP exchange is not enough: the body must carry status 200 and a data object. A
// missing status reads as 0 and counts as a failure.
void ZQCertificateImageView::takeUploadAnswer(const sys::Value &answer)
{
    const sys::DictionaryPtr data = NSDictionaryJsonObject::dictionaryValueForKey(answer, "data");
    if (NSDictionaryJsonObject::intValueForkey(answer, "status", 0) != 200 || !data) {
        // The label is still visible from the start of the upload, so changing its text is enough.
        // The storage id stays empty, as upLoadWithImage cleared it.
        setUploadStatusText(kUploadFailedText);
        return;
    }
    setShowUploadStatus(false);
    // Setting the id also tells the delegate, which by then finds the upload label hidden.
    setImageId(NSDictionaryJsonObject::stringValueForKey(sys::Value(data), "storageId", "0"));
}

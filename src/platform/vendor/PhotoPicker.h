// Picking pictures: from the photo library folder through Qt's own (non-native) file dialog,
// or one still from a camera.
#pragma once

#include "sys/Error.h"
#include "ui/Image.h"

#include <QFileDialog>
#include <QImage>
#include <QItemSelection>
#include <QList>
#include <QObject>
#include <QUrl>

#include <functional>
#include <memory>

namespace vendor {

struct PickResult {
    QList<QImage> images;
    bool cancelled = false;
    sys::Error error;
};

// Texts the multi-image picker asks its client for: the done button (chosen count and the
// maximum), the summary under an album's name, the select-all and deselect-all buttons. A
// missing function keeps the picker's own text.
struct PickerTexts {
    std::function<QString(int chosen, int maximum)> done;
    std::function<QString(int photos, int videos)> albumSummary;
    QString selectAll;
    QString deselectAll;
};

// The single-picture picker's answer: the picture as chosen or shot (a shot keeps the
// orientation the camera was held in) and, when editing was allowed, the edited one: a square.
struct MediaInfo {
    static inline const QString kMediaTypeImage = QStringLiteral("public.image");
    static inline const QString kMediaTypeMovie = QStringLiteral("public.movie");

    MediaInfo() = default;
    // A picture as taken and, when editing was allowed, as edited (not explicit: callers
    // brace-initialise it).
    MediaInfo(ui::Image original, ui::Image edited = ui::Image())
        : originalImage(std::move(original)), editedImage(std::move(edited))
    { }

    ui::Image originalImage;
    ui::Image editedImage;
    // What was picked; a movie comes as its file's URL only.
    QString mediaType = kMediaTypeImage;
    QUrl mediaUrl;
};

struct MediaResult {
    MediaInfo info;
    bool cancelled = false;
    sys::Error error;
};

class PhotoPicker {
public:
    static inline const QString kErrorDomain = QStringLiteral("vendor.picker");
    enum ErrorCode { CameraUnavailable = 1, CaptureFailed = 2 };

    using Completion = std::function<void(const PickResult &result)>;
    using MediaCompletion = std::function<void(const MediaResult &result)>;
    enum class SourceType { PhotoLibrary, Camera };

    virtual ~PhotoPicker() = default;
    static PhotoPicker &shared();
    static void setShared(std::unique_ptr<PhotoPicker> picker);

    // Up to `maximum` pictures of the library; completes once on the main thread.
    virtual void pickImages(QWidget *parent, int maximum, QObject *context, Completion completion,
        const PickerTexts &texts = {})
        = 0;
    // One picture from the library or the camera (the front one when asked and present);
    // completes once on the main thread.
    virtual void pickMedia(QWidget *parent, SourceType source, bool allowEditing, bool frontCamera,
        QObject *context, MediaCompletion completion)
        = 0;
    // One picture, or from the library also one movie (any video file); never edited, the
    // back camera. Completes once on the main thread. The base offers pictures only.
    virtual void pickMediaWithMovies(
        QWidget *parent, SourceType source, QObject *context, MediaCompletion completion);
    virtual bool isCameraAvailable() const = 0;
    virtual bool isFrontCameraAvailable() const = 0;
    // One still; an error when there is no camera.
    virtual void takePhoto(
        QWidget *parent, bool frontCamera, QObject *context, Completion completion)
        = 0;
};

// Qt's file dialog limited to pictures of the library, with the done texts on its accept
// button ("0/%lu完成", then "%lu/%lu完成", or the client's) and the album's summary beside the
// folder (the client's; none without one); choosing more than the maximum is refused with a
// message. Qt's own texts are Chinese, the dialog lies within the phone window it opens over,
// and the pictures come in the order they were picked.
class PhotoFileDialog final : public QFileDialog {
    Q_OBJECT
public:
    static inline const QString kTitle = QStringLiteral("相册");

    PhotoFileDialog(QWidget *parent, int maximum, PickerTexts texts = {});

    // Qt's file dialogs of the app: Chinese texts, within the phone window (the parent's, or
    // the active one) rather than wider than it.
    static void fitToPhone(QFileDialog *dialog, QWidget *parent);

    static QString doneText(int chosen, int maximum);
    // The pictures of the library folder (its one album; it holds no videos).
    static int libraryPhotoCount();
    static QString tooManyText(int maximum);
    // The refusal shown last (empty when none); kept so a test can read it.
    QString refusal() const { return _refusal; }
    // The chosen files in the order they were picked (a name typed into the field last).
    QStringList pickedFiles() const;

    void accept() override;

protected:
    bool event(QEvent *event) override;

private:
    void updateDoneText();
    void updateLabels();
    void followPicks(const QItemSelection &selected, const QItemSelection &deselected);
    QStringList chosenFiles() const;

    int _maximum;
    PickerTexts _texts;
    QString _refusal;
    // Every file picked and not let go since, in the order of picking.
    QStringList _pickOrder;
};

class DesktopPhotoPicker final : public PhotoPicker {
public:
    void pickImages(QWidget *parent, int maximum, QObject *context, Completion completion,
        const PickerTexts &texts = {}) override;
    void pickMedia(QWidget *parent, SourceType source, bool allowEditing, bool frontCamera,
        QObject *context, MediaCompletion completion) override;
    void pickMediaWithMovies(
        QWidget *parent, SourceType source, QObject *context, MediaCompletion completion) override;
    bool isCameraAvailable() const override;
    bool isFrontCameraAvailable() const override;
    void takePhoto(
        QWidget *parent, bool frontCamera, QObject *context, Completion completion) override;
};

}  // namespace vendor

/*
 * Lets the user choose pictures or a movie from the library folder, or takes a still, and passes
 * the result to a completion through sys::dispatchMain. The pick methods open a dialog and return
 * at once; the result is gathered in the dialog's finished handler, while the dialog, which
 * deletes itself on closing, still exists. PhotoFileDialog notes each change of the selection as
 * it happens, because the order of picking cannot be recovered at the end. Camera requests from
 * the media methods end up in takePhoto(), whose result is turned into a MediaResult. The movie
 * picker uses a plain QFileDialog and borrows only the title and the fitting to the phone window.
 */
#include "vendor/PhotoPicker.h"

#include "sys/Dispatch.h"
#include "sys/Format.h"
#include "sys/SystemTranslations.h"
#include "sys/media/MediaModule.h"
#include "vendor/PhotoLibrary.h"
#include "vendor/ServiceSlot.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QDir>
#include <QEvent>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QItemSelectionModel>
#include <QMessageBox>
#include <QPointer>
#include <QScreen>

#include <algorithm>
#include <memory>
#include <utility>

namespace vendor {

namespace {

// Qt's texts must be Chinese before the dialog builds its widgets with them.
QWidget *withChineseTexts(QWidget *parent)
{
    // Called from the base initialiser of PhotoFileDialog, which is the one place that runs before
    // QFileDialog's own constructor; the constructor body would be too late.
    sys::installSystemTranslations();
    return parent;
}

void complete(
    const QPointer<QObject> &context, const PhotoPicker::Completion &completion, PickResult result)
{
    sys::dispatchMain(context, [completion, result = std::move(result)] {
        if (completion)
            completion(result);
    });
}
}  // namespace

PhotoPicker &PhotoPicker::shared()
{
    std::unique_ptr<PhotoPicker> &picker = serviceSlot<PhotoPicker>();
    if (!picker)
        picker = std::make_unique<DesktopPhotoPicker>();
    return *picker;
}

void PhotoPicker::setShared(std::unique_ptr<PhotoPicker> picker)
{
    // The earlier picker is destroyed here, so references from shared() do not outlive this call.
    // After a null, shared() builds a DesktopPhotoPicker again.
    serviceSlot<PhotoPicker>() = std::move(picker);
}

// A maximum of zero or less counts as 1, so the dialog can always be answered with a picture. The
// order in the body matters: the views must exist before their selection models can be connected,
// and the labels are set last, when the texts and the folder are in place.
PhotoFileDialog::PhotoFileDialog(QWidget *parent, int maximum, PickerTexts texts)
    : QFileDialog(withChineseTexts(parent)),
      _maximum(std::max(1, maximum)),
      _texts(std::move(texts))
{
    // Everything below works on Qt's own widgets: a native dialog would have no item views to
    // follow and no sidebar to hide.
    setOption(QFileDialog::DontUseNativeDialog, true);
    setDirectory(PhotoLibrary::folder());
    setNameFilter(QStringLiteral("图片 (*.jpg *.JPG *.jpeg *.png *.PNG)"));
    setFileMode(_maximum > 1 ? QFileDialog::ExistingFiles : QFileDialog::ExistingFile);
    setWindowTitle(kTitle);
    connect(this, &QFileDialog::currentChanged, this, [this] { updateDoneText(); });
    // The list and the detail view share one selection model.
    QList<QItemSelectionModel *> models;
    for (QAbstractItemView *view : findChildren<QAbstractItemView *>()) {
        // Connecting a shared model once for each view would run the handlers twice for every
        // change.
        if (view->selectionModel() && !models.contains(view->selectionModel()))
            models.append(view->selectionModel());
    }
    for (QItemSelectionModel *model : std::as_const(models)) {
        // The order of picking is read from each change as it happens: the dialog's own list
        // of the selection follows the view's order, not the user's.
        connect(model, &QItemSelectionModel::selectionChanged, this,
            [this](const QItemSelection &selected, const QItemSelection &deselected) {
                followPicks(selected, deselected);
            });
        // A second file chosen with ctrl or shift changes the selection, not the current file;
        // the dialog fills its file name from the selection first, so the count follows a turn
        // later.
        connect(
            model, &QItemSelectionModel::selectionChanged, this, [this] { updateDoneText(); },
            Qt::QueuedConnection);
    }
    fitToPhone(this, parent);
    updateLabels();
}

void PhotoFileDialog::fitToPhone(QFileDialog *dialog, QWidget *parent)
{
    sys::installSystemTranslations();
    // The folder shortcuts of a desktop take half the width of a phone window.
    if (auto *sidebar = dialog->findChild<QWidget *>(QStringLiteral("sidebar")))
        sidebar->hide();
    dialog->setViewMode(QFileDialog::List);
    dialog->setSizeGripEnabled(false);
    QWidget *host = parent ? parent->window() : QApplication::activeWindow();
    // The dialog may itself be the active window; fitting it to its own geometry would change
    // nothing, so it is treated as having no host.
    if (host == dialog)
        host = nullptr;
    QRect area;
    if (host) {
        area = host->geometry();
    } else if (QScreen *screen = QGuiApplication::primaryScreen()) {
        // No window to open over: the size of the phone window, in the middle of the screen.
        area = QRect(QPoint(), QSize(375, 667)).intersected(screen->availableGeometry());
        area.moveCenter(screen->availableGeometry().center());
    }
    if (area.isEmpty())
        return;
    // The limits come before the geometry because Qt holds setGeometry() within them: a larger
    // minimum would keep the dialog wider than the phone window. The maximum then stops it from
    // growing past the area.
    dialog->setMinimumSize(0, 0);
    dialog->setMaximumSize(area.size());
    dialog->setGeometry(area);
}

bool PhotoFileDialog::event(QEvent *event)
{
    const bool handled = QFileDialog::event(event);
    // Qt puts its own texts back when the language changes, its button box last (after the
    // dialog's own change handler): the accept button and the album's line stay the app's.
    if (event->type() == QEvent::LanguageChange)
        updateLabels();
    return handled;
}

void PhotoFileDialog::updateLabels()
{
    // The video count is 0 because only still pictures are counted here. Without the client's
    // function the label is not touched.
    if (_texts.albumSummary)
        setLabelText(QFileDialog::LookIn, _texts.albumSummary(libraryPhotoCount(), 0));
    updateDoneText();
}

// Keeps _pickOrder in step with the selection. Picking A, then B, letting A go and picking it
// again gives A; A, B; B; B, A. Files that arrive in one change, as with a shift range, are added
// in the order in which the selection lists them.
void PhotoFileDialog::followPicks(const QItemSelection &selected, const QItemSelection &deselected)
{
    const auto pathsOf = [](const QItemSelection &selection) {
        QStringList paths;
        for (const QModelIndex &index : selection.indexes()) {
            // The detail view selects whole rows, with one index for each column; the first column
            // is enough to stand for the file.
            if (index.column() != 0)
                continue;
            const QString path = index.data(QFileSystemModel::FilePathRole).toString();
            if (!path.isEmpty() && !paths.contains(path))
                paths.append(path);
        }
        return paths;
    };
    // Releases are applied before new picks, so a click that replaces A by B leaves just B.
    for (const QString &path : pathsOf(deselected))
        _pickOrder.removeAll(path);
    for (const QString &path : pathsOf(selected)) {
        if (!_pickOrder.contains(path))
            _pickOrder.append(path);
    }
}

// Takes the order from _pickOrder but the contents from the dialog. With the order B, D, A and the
// chosen files A, B, C the result is B, A, C: D is no longer chosen, or is a folder, and C was
// typed without being picked in a view.
QStringList PhotoFileDialog::pickedFiles() const
{
    const QStringList chosen = chosenFiles();
    QStringList files;
    for (const QString &path : _pickOrder) {
        if (chosen.contains(path))
            files.append(path);
    }
    for (const QString &path : chosen) {
        if (!files.contains(path))
            files.append(path);
    }
    return files;
}

int PhotoFileDialog::libraryPhotoCount()
{
    const QStringList filters = {QStringLiteral("*.jpg"), QStringLiteral("*.JPG"),
        QStringLiteral("*.jpeg"), QStringLiteral("*.png"), QStringLiteral("*.PNG")};
    // Counts the top level of the folder only. A file that matches several patterns is listed
    // once, so the upper-case and lower-case forms do not count it twice.
    return int(QDir(PhotoLibrary::folder()).entryList(filters, QDir::Files).size());
}

QString PhotoFileDialog::doneText(int chosen, int maximum)
{
    // A count below zero reads as 0: for a maximum of 9 the text is "0/9完成", and with three chosen
    // "3/9完成".
    if (chosen <= 0)
        return sys::format("0/%lu完成", qint64(maximum));
    return sys::format("%lu/%lu完成", qint64(chosen), qint64(maximum));
}

QString PhotoFileDialog::tooManyText(int maximum)
{
    return sys::format("最多只能选择%lu张图片", qint64(maximum));
}

QStringList PhotoFileDialog::chosenFiles() const
{
    QStringList files;
    for (const QString &path : selectedFiles()) {
        // Drops a highlighted folder and a typed name with no file behind it; neither may count
        // towards the maximum or be returned as a picture.
        if (QFileInfo(path).isFile())
            files.append(path);
    }
    return files;
}

void PhotoFileDialog::updateDoneText()
{
    // The count is not capped: ten files under a maximum of 9 read "10/9完成", and the refusal waits
    // until accept().
    const int chosen = int(chosenFiles().size());
    setLabelText(QFileDialog::Accept,
        _texts.done ? _texts.done(chosen, _maximum) : doneText(chosen, _maximum));
}

void PhotoFileDialog::accept()
{
    if (chosenFiles().size() > _maximum) {
        // Stored before the message box opens, because information() does not return until the box
        // is closed.
        _refusal = tooManyText(_maximum);
        QMessageBox::information(this, windowTitle(), _refusal);
        // Returning without the base call keeps the dialog open with its selection, so finished is
        // not emitted and the client's completion is still to come.
        return;
    }
    QFileDialog::accept();
}

void DesktopPhotoPicker::pickImages(
    QWidget *parent, int maximum, QObject *context, Completion completion, const PickerTexts &texts)
{
    auto *dialog = new PhotoFileDialog(parent, maximum, texts);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    QPointer<QObject> guard(context);
    QObject::connect(dialog, &QDialog::finished, dialog, [dialog, guard, completion](int code) {
        PickResult result;
        result.cancelled = code != QDialog::Accepted;
        if (!result.cancelled) {
            for (const QString &path : dialog->pickedFiles()) {
                QImage image(path);
                // A file that cannot be decoded is left out without an error, so the client can
                // get fewer images than files were picked, even none, with cancelled still false.
                if (!image.isNull())
                    result.images.append(image);
            }
        }
        complete(guard, completion, result);
    });
    dialog->open();
}

void DesktopPhotoPicker::pickMedia(QWidget *parent, SourceType source, bool allowEditing,
    bool frontCamera, QObject *context, MediaCompletion completion)
{
    QPointer<QObject> guard(context);
    // The desktop has no cropping tool: an edited picture is the largest square at the centre
    // of the upright one, as a phone's editing frame starts out.
    auto finish = [guard, completion, allowEditing](MediaResult result) {
        if (allowEditing && !result.info.originalImage.isNull()) {
            // The crop is measured on upright pixels, since width and height may trade places when
            // the orientation is applied. An upright 4000x3000 picture gives a side of 3000 cut
            // from x 500, y 0; the original itself stays whole.
            const QImage upright = result.info.originalImage.orientedPixels();
            const int side = qMin(upright.width(), upright.height());
            result.info.editedImage = ui::Image(upright.copy((upright.width() - side) / 2,
                                                    (upright.height() - side) / 2, side, side),
                result.info.originalImage.scale());
        }
        sys::dispatchMain(guard, [completion, result = std::move(result)] {
            if (completion)
                completion(result);
        });
    };
    if (source == SourceType::Camera) {
        takePhoto(parent, frontCamera, context, [finish](const PickResult &shot) {
            MediaResult result;
            result.cancelled = shot.cancelled;
            result.error = shot.error;
            if (!shot.images.isEmpty())
                result.info.originalImage = ui::Image(shot.images.first());
            finish(result);
        });
        return;
    }
    auto *dialog = new PhotoFileDialog(parent, 1);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    QObject::connect(dialog, &QDialog::finished, dialog, [dialog, finish](int code) {
        MediaResult result;
        result.cancelled = code != QDialog::Accepted;
        // first() must not be called on an empty list, so an accepted dialog without a file leaves
        // the picture null.
        if (!result.cancelled && !dialog->selectedFiles().isEmpty())
            result.info.originalImage = ui::Image::fromFile(dialog->selectedFiles().first());
        finish(result);
    });
    dialog->open();
}

void PhotoPicker::pickMediaWithMovies(
    QWidget *parent, SourceType source, QObject *context, MediaCompletion completion)
{
    // The two false values are allowEditing and frontCamera.
    pickMedia(parent, source, false, false, context, std::move(completion));
}

void DesktopPhotoPicker::pickMediaWithMovies(
    QWidget *parent, SourceType source, QObject *context, MediaCompletion completion)
{
    // The camera delivers stills only, so this source needs nothing beyond pickMedia().
    if (source == SourceType::Camera) {
        pickMedia(parent, source, false, false, context, std::move(completion));
        return;
    }
    QPointer<QObject> guard(context);
    sys::installSystemTranslations();
    auto *dialog = new QFileDialog(parent, PhotoFileDialog::kTitle, PhotoLibrary::folder());
    // Must come before fitToPhone(), which looks for Qt's sidebar widget among the dialog's
    // children.
    dialog->setOption(QFileDialog::DontUseNativeDialog);
    dialog->setFileMode(QFileDialog::ExistingFile);
    PhotoFileDialog::fitToPhone(dialog, parent);
    // Built from the same lists that isVideoFile() uses, so a video offered here is also
    // recognised as one when the dialog finishes.
    dialog->setNameFilter(QStringLiteral("照片和视频 (%1 %2)")
                              .arg(PhotoLibrary::kPhotoPatterns.join(QLatin1Char(' ')),
                                  PhotoLibrary::kVideoPatterns.join(QLatin1Char(' '))));
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    QObject::connect(dialog, &QDialog::finished, dialog, [dialog, guard, completion](int code) {
        MediaResult result;
        // Accepting without a file counts as cancelled, which also keeps first() below from
        // meeting an empty list.
        result.cancelled = code != QDialog::Accepted || dialog->selectedFiles().isEmpty();
        if (!result.cancelled) {
            const QString path = dialog->selectedFiles().first();
            if (PhotoLibrary::isVideoFile(path)) {
                // For a movie the images stay null, so clients must look at mediaType first. A
                // picture keeps the default type and has no URL.
                result.info.mediaType = MediaInfo::kMediaTypeMovie;
                result.info.mediaUrl = QUrl::fromLocalFile(path);
            } else {
                result.info.originalImage = ui::Image::fromFile(path);
            }
        }
        sys::dispatchMain(guard, [completion, result] {
            if (completion)
                completion(result);
        });
    });
    dialog->open();
}

bool DesktopPhotoPicker::isCameraAvailable() const
{
    sys::media::MediaModule *media = sys::media::mediaModule();
    // Without a media module the answer is simply no. It is asked anew at each call, so nothing
    // here goes stale.
    return media && media->hasCamera();
}

bool DesktopPhotoPicker::isFrontCameraAvailable() const
{
    sys::media::MediaModule *media = sys::media::mediaModule();
    return media && media->hasFrontCamera();
}

// The completion is reached by one of two ways: the capture callback once the capture has started,
// or the error at the end when it has not. This relies on captureStill() not running its callback
// when it returns false.
void DesktopPhotoPicker::takePhoto(
    QWidget *parent, bool frontCamera, QObject *context, Completion completion)
{
    Q_UNUSED(parent);
    QPointer<QObject> guard(context);
    sys::media::MediaModule *media = sys::media::mediaModule();
    const bool started = media
        && media->captureStill(
            frontCamera, [guard, completion](const QImage &image, const QString &failure) {
                PickResult result;
                // A null image is the sign of failure. cancelled stays false then, so clients must
                // check the error as well.
                if (image.isNull())
                    result.error = sys::Error(
                        kErrorDomain, CaptureFailed, failure, QStringLiteral("拍照失败"));
                else
                    result.images.append(image);
                complete(guard, completion, result);
            });
    if (!started) {
        PickResult result;
        result.error = sys::Error(kErrorDomain, CameraUnavailable, QStringLiteral("no camera"),
            QStringLiteral("相机不可用"));
        complete(guard, completion, result);
    }
}

}  // namespace vendor

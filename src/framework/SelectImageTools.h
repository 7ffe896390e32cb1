// Lets a screen get photos from the user: a sheet offers the album or the camera, access is
// checked (with a hint to the settings when refused), the right picker opens and the chosen
// images reach the screen's callback.
#pragma once

#include "sys/Value.h"
#include "ui/Image.h"

#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>

#include <functional>

namespace ui {
class ActionSheet;
class ViewController;
}  // namespace ui

namespace vendor {
struct MediaResult;
struct PickResult;
struct PickerTexts;
}  // namespace vendor

class SelectImageTools : public QObject {
    Q_OBJECT
public:
    // At least one image; `params` is the selection's parameters for a camera or edited-album
    // result and nil for a multi-selection from the album.
    using FinishCallback
        = std::function<void(const QList<ui::Image> &images, const sys::Value &params)>;

    // Keys of the options dictionary that replace the sheet's texts.
    static inline const QString kTitleOption = QStringLiteral("title");
    static inline const QString kAlbumOption = QStringLiteral("album");
    static inline const QString kTakePictureOption = QStringLiteral("takePicture");

    explicit SelectImageTools(QObject *parent = nullptr);
    ~SelectImageTools() override;

    // Stores the settings and the callback (replacing those of an earlier selection) and shows
    // the source sheet in the screen's view. The screen is not retained.
    void selectImagesBeginWith(ui::ViewController *controller, bool allowEditing, qint32 picNum,
        const sys::DictionaryPtr &options, bool frontCamera, FinishCallback callback,
        const sys::Value &params);

    // The system picker's answer and its cancel (which also serves the multi-image picker).
    void imagePickerControllerDidFinishPickingMediaWithInfo(const vendor::MediaResult &info);
    void imagePickerControllerDidCancel();
    // The multi-image picker's answer: its images in its order.
    void didFinishPickingMedia(const QList<ui::Image> &images);

    // Texts the multi-image picker asks for.
    static QString doneButtonTitle(qint64 chosen, qint64 maximum);
    static QString textForSelectAll() { return QString(); }
    static QString textForDeselectAll() { return QString(); }
    static QString albumSummary(qint64 photos, qint64 videos);
    static vendor::PickerTexts pickerTexts();

    // Turns a picture upright: an up picture comes back as it is; any other comes out at half
    // its pixel width and height (scale 1, orientation up).
    static ui::Image fixOrientation(const ui::Image &image);

    bool frontCamera() const { return _frontCamera; }
    bool allowEditing() const { return _allowEditing; }
    qint32 picNum() const { return _picNum; }
    QString title() const { return _title; }
    QString album() const { return _album; }
    QString takePicture() const { return _takePicture; }
    sys::Value params() const { return _params; }
    ui::ViewController *viewController() const { return _viewController; }
    bool hasCallback() const { return bool(_callback); }

    // The hint shown when access to the photos or the camera is refused.
    static QString accessRefusedMessage(const QString &resource);

private:
    void sheetTapped(int index);
    void openAlbum();
    void presentMultiImagePicker();
    void runCameraFlow();
    // Each answers `done` (whether access is granted), or never for a status it does not know.
    void checkPhotoLibraryAccess(const std::function<void(bool)> &done);
    void checkCameraAccess(const std::function<void(bool)> &done);
    void showAccessRefusedAlert(const QString &resource);
    void pickedImages(quint64 selection, const vendor::PickResult &result);
    void pickedMedia(quint64 selection, const vendor::MediaResult &result);
    QWidget *presenterWidget() const;

    bool _frontCamera = false;
    bool _allowEditing = false;
    qint32 _picNum = 0;
    QString _title;
    QString _album;
    QString _takePicture;
    sys::Value _params;
    QPointer<ui::ViewController> _viewController;
    FinishCallback _callback;
    // Which selection call a picker's answer belongs to: an answer meant for an earlier
    // selection never reaches a later one's callback.
    quint64 _selection = 0;
};

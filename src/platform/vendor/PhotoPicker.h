// Picking pictures: from the photo library folder through Qt's own (non-native) file dialog,
// or one still from a camera.
#pragma once

#include "sys/Error.h"

#include <QFileDialog>
#include <QImage>
#include <QList>
#include <QObject>

#include <functional>
#include <memory>

namespace vendor {

struct PickResult {
    QList<QImage> images;
    bool cancelled = false;
    sys::Error error;
};

class PhotoPicker {
public:
    static inline const QString kErrorDomain = QStringLiteral("vendor.picker");
    enum ErrorCode { CameraUnavailable = 1, CaptureFailed = 2 };

    using Completion = std::function<void(const PickResult &result)>;

    virtual ~PhotoPicker() = default;
    static PhotoPicker &shared();
    static void setShared(std::unique_ptr<PhotoPicker> picker);

    // Up to `maximum` pictures of the library; completes once on the main thread.
    virtual void pickImages(QWidget *parent, int maximum, QObject *context, Completion completion)
        = 0;
    virtual bool isCameraAvailable() const = 0;
    virtual bool isFrontCameraAvailable() const = 0;
    // One still; an error when there is no camera.
    virtual void takePhoto(
        QWidget *parent, bool frontCamera, QObject *context, Completion completion)
        = 0;
};

// Qt's file dialog limited to pictures of the library, with the done texts on its accept
// button ("0/%lu完成", then "%lu/%lu完成"); choosing more than the maximum is refused with a
// message.
class PhotoFileDialog final : public QFileDialog {
    Q_OBJECT
public:
    PhotoFileDialog(QWidget *parent, int maximum);

    static QString doneText(int chosen, int maximum);
    static QString tooManyText(int maximum);
    // The refusal shown last (empty when none); kept so a test can read it.
    QString refusal() const { return _refusal; }

    void accept() override;

private:
    void updateDoneText();
    QStringList chosenFiles() const;

    int _maximum;
    QString _refusal;
};

class DesktopPhotoPicker final : public PhotoPicker {
public:
    void pickImages(QWidget *parent, int maximum, QObject *context, Completion completion) override;
    bool isCameraAvailable() const override;
    bool isFrontCameraAvailable() const override;
    void takePhoto(
        QWidget *parent, bool frontCamera, QObject *context, Completion completion) override;
};

}  // namespace vendor

/*
 * Exercises saving a picture to the photo library, finding it again by its URL, and choosing
 * pictures through the picker, once with a scripted fake and otherwise through the Qt file dialog.
 * The library and the picker answer through callbacks, so a test starts a call and then waits
 * until a local captured by the callback has been filled. Fakes are shared by the whole process,
 * which is why tests that need the real dialog remove them first. Those tests put files into the
 * library folder, find the dialog among the top-level widgets and act on its selection in place of
 * a user.
 */
#include "support/TestSupport.h"
#include "vendor/PhotoLibrary.h"
#include "vendor/PhotoPicker.h"
#include "vendor/testing/Fakes.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QItemSelectionModel>
#include <QRegularExpression>

#include <gtest/gtest.h>

#include <optional>

using namespace vendor;

namespace {
// The sides differ on purpose: a picture turned or cropped on its way through the library would no
// longer measure 40 by 30.
QImage picture()
{
    QImage image(40, 30, QImage::Format_RGB32);
    image.fill(QColor(0xFC, 0x7E, 0x23));
    return image;
}

// A null error and an empty URL are also what an unanswered save looks like, so done is what tells
// an answer from none.
struct Saved {
    bool done = false;
    QUrl url;
    sys::Error error;
};

// Turns the asynchronous save into a plain return value. The callback writes to a local by
// reference, so the wait has to come before the return. If no answer comes in time the test is
// marked failed and the untouched defaults are returned; EXPECT is used because gtest's ASSERT
// cannot leave a function that returns a value.
Saved save(const QImage &image)
{
    Saved saved;
    QObject context;
    PhotoLibrary::shared().saveImage(
        image, &context, [&saved](const QUrl &url, const sys::Error &e) {
            saved = {true, url, e};
        });
    EXPECT_TRUE(testsupport::waitUntil([&] { return saved.done; }));
    return saved;
}
}  // namespace

// Follows one picture around the full circle: saved, found on disk under the id in its URL, then
// looked up through a differently written URL. The last part feeds in URLs that must not resolve.
TEST(PhotoLibraryTest, SavedPictureComesBackThroughItsAssetUrl)
{
    vendor::testing::FakePermissions *permissions = vendor::testing::installFakePermissions();
    permissions->setStatus(PermissionKind::Photos, PermissionStatus::Authorized);
    const Saved saved = save(picture());
    // The checks below build on the returned URL, so there is no point in going on after a failed
    // save.
    ASSERT_TRUE(saved.error.isNull()) << saved.error.description().toStdString();
    EXPECT_EQ(saved.url.scheme(), QStringLiteral("assets-library"));
    const QString id = PhotoLibrary::assetIdOf(saved.url);
    ASSERT_FALSE(id.isEmpty());
    const QFileInfo file(PhotoLibrary::folder() + QStringLiteral("/%1.JPG").arg(id));
    EXPECT_TRUE(file.exists());

    // The scheme is compared case-insensitively; the id in either case.
    const QUrl shouted(
        QStringLiteral("ASSETS-LIBRARY://asset/asset.JPG?id=%1&ext=JPG").arg(id.toLower()));
    std::optional<PhotoAsset> found;
    QObject context;
    // No failure callback is given here: a failed lookup leaves found empty and shows up as the
    // wait below running out.
    PhotoLibrary::shared().assetForUrl(
        shouted, &context, [&found](const PhotoAsset &asset) { found = asset; }, nullptr);
    // This must stop the test on failure, because found is dereferenced next.
    ASSERT_TRUE(testsupport::waitUntil([&] { return found.has_value(); }));
    const QImage image = found->fullScreenImage();
    EXPECT_EQ(image.size(), QSize(40, 30));

    // Unknown ids, and ids that would lead out of the folder, are errors.
    for (const QString &url : {QStringLiteral("assets-library://asset/asset.JPG?id=NOPE&ext=JPG"),
             QStringLiteral("assets-library://asset/asset.JPG?id=../../x&ext=JPG"),
             QStringLiteral("file:///etc/passwd")}) {
        SCOPED_TRACE(url.toStdString());
        sys::Error error;
        // Both callbacks set this flag. A lookup that wrongly succeeds therefore ends the wait at
        // once and fails on the error check, instead of using up the whole timeout.
        bool answered = false;
        PhotoLibrary::shared().assetForUrl(
            QUrl(url), &context, [&answered](const PhotoAsset &) { answered = true; },
            [&](const sys::Error &e) {
                error = e;
                answered = true;
            });
        ASSERT_TRUE(testsupport::waitUntil([&] { return answered; }));
        EXPECT_TRUE(error.is(PhotoLibrary::kErrorDomain, PhotoLibrary::AssetNotFound));
    }
    vendor::testing::uninstallFakes();
}

// Takes a save through three failures in turn: access already denied, access refused when asked,
// and access granted but nothing to write.
TEST(PhotoLibraryTest, DeniedOrFailedSavesCompleteWithAnError)
{
    vendor::testing::FakePermissions *permissions = vendor::testing::installFakePermissions();
    permissions->setStatus(PermissionKind::Photos, PermissionStatus::Denied);
    Saved saved = save(picture());
    EXPECT_TRUE(saved.error.is(PhotoLibrary::kErrorDomain, PhotoLibrary::AccessDenied));
    EXPECT_TRUE(saved.url.isEmpty());

    // Not determined: asked first; a refusal fails the same way.
    permissions->setStatus(PermissionKind::Photos, PermissionStatus::NotDetermined);
    permissions->setAnswer(PermissionKind::Photos, vendor::testing::FakePermissions::Answer::Deny);
    saved = save(picture());
    EXPECT_TRUE(saved.error.is(PhotoLibrary::kErrorDomain, PhotoLibrary::AccessDenied));
    // One request in total proves two things: the save under Denied did not ask again, and the one
    // under NotDetermined asked exactly once.
    EXPECT_EQ(permissions->requests().size(), 1);

    // Access has to be granted first, or the null image would end in AccessDenied and the write
    // failure would never be reached.
    permissions->setStatus(PermissionKind::Photos, PermissionStatus::Authorized);
    saved = save(QImage());
    EXPECT_TRUE(saved.error.is(PhotoLibrary::kErrorDomain, PhotoLibrary::WriteFailed));
    vendor::testing::uninstallFakes();
}

TEST(PhotoPickerTest, DoneTextsAndFakeAnswers)
{
    EXPECT_EQ(PhotoFileDialog::doneText(0, 9), QStringLiteral("0/9完成"));
    EXPECT_EQ(PhotoFileDialog::doneText(3, 9), QStringLiteral("3/9完成"));
    // The dialog is never shown here; its label, folder and options are expected to be right from
    // construction. With a limit of 4 and nothing chosen the label reads 0/4.
    PhotoFileDialog dialog(nullptr, 4);
    EXPECT_EQ(dialog.labelText(QFileDialog::Accept), QStringLiteral("0/4完成"));
    EXPECT_EQ(dialog.directory().absolutePath(), QDir(PhotoLibrary::folder()).absolutePath());
    // The other tests reach into the dialog's child views and button labels, which exist as Qt
    // widgets when the native dialog is not used.
    EXPECT_TRUE(dialog.testOption(QFileDialog::DontUseNativeDialog));

    vendor::testing::FakePhotoPicker *picker = vendor::testing::installFakePhotoPicker();
    // One fixture more than the limit of 2 passed below, so the count of 2 shows that the limit
    // cuts the list.
    picker->setFixtures({picture(), picture(), picture()});
    QObject context;
    std::optional<PickResult> result;
    PhotoPicker::shared().pickImages(
        nullptr, 2, &context, [&result](const PickResult &r) { result = r; });
    ASSERT_TRUE(testsupport::waitUntil([&] { return result.has_value(); }));
    EXPECT_EQ(result->images.size(), 2);
    picker->setCancels();
    // Without the reset the next wait would be satisfied at once by the first answer, and the
    // cancel would go unchecked.
    result.reset();
    PhotoPicker::shared().pickImages(
        nullptr, 2, &context, [&result](const PickResult &r) { result = r; });
    ASSERT_TRUE(testsupport::waitUntil([&] { return result.has_value(); }));
    EXPECT_TRUE(result->cancelled);
    EXPECT_TRUE(result->images.isEmpty());
    vendor::testing::uninstallFakes();
}

// Builds a JPEG whose pixels lie sideways and whose EXIF tag says how to turn them, picks it
// through the real dialog, and compares the original with the edited picture.
TEST(PhotoPickerTest, DesktopSinglePickKeepsTheOrientationAndEditsUpright)
{
    vendor::testing::uninstallFakes();
    // A portrait shot stored sideways with its EXIF orientation (6: turn right).
    QImage sideways(40, 30, QImage::Format_RGB32);
    sideways.fill(Qt::red);
    QByteArray jpeg;
    {
        // The inner scope ends the buffer's hold on the byte array before the bytes are edited
        // below.
        QBuffer buffer(&jpeg);
        buffer.open(QIODevice::WriteOnly);
        ASSERT_TRUE(sideways.save(&buffer, "JPEG"));
    }
    // APP1 segment with a one-entry IFD: Orientation (0x0112) = 6, big-endian TIFF.
    const QByteArray tiff
        = QByteArray::fromHex("4d4d002a00000008000101120003000000010006000000000000");
    QByteArray app1 = QByteArray::fromHex("ffe1");
    // The explicit length of 6 keeps the two NUL bytes; without it the array would end at the
    // first of them.
    const QByteArray payload = QByteArray("Exif\0\0", 6) + tiff;
    // A JPEG segment's length is big-endian and counts its own two bytes but not the marker. Here
    // the payload is 6 + 26 = 32 bytes, so 34 is written as 0x00 0x22.
    app1.append(char((payload.size() + 2) >> 8)).append(char((payload.size() + 2) & 0xff));
    // Offset 2 is just behind the start-of-image marker, which has to stay first in the file.
    jpeg.insert(2, app1 + payload);
    const QString path = PhotoLibrary::folder() + QStringLiteral("/SIDEWAYS-1.JPG");
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(jpeg);
    // Closing flushes the bytes to disk before the dialog and the decoder read them.
    file.close();

    QObject context;
    std::optional<MediaResult> result;
    PhotoPicker::shared().pickMedia(nullptr, PhotoPicker::SourceType::PhotoLibrary, true, false,
        &context, [&result](const MediaResult &r) { result = r; });
    PhotoFileDialog *dialog = nullptr;
    // The picker hands back no pointer to its dialog, so it is searched for among the top-level
    // widgets. Asking for a visible one passes over dialogs that are not on show.
    ASSERT_TRUE(testsupport::waitUntil([&dialog] {
        for (QWidget *widget : QApplication::topLevelWidgets()) {
            if (auto *found = qobject_cast<PhotoFileDialog *>(widget); found && found->isVisible())
                dialog = found;
        }
        return dialog != nullptr;
    }));
    dialog->selectFile(path);
    dialog->accept();
    ASSERT_TRUE(testsupport::waitUntil([&result] { return result.has_value(); }));
    EXPECT_FALSE(result->cancelled);
    EXPECT_EQ(result->info.originalImage.orientation(), ui::Image::Orientation::Right);
    // The original keeps its stored 40 by 30 pixels and carries the turn as its orientation.
    // Upright it would be 30 by 40, whose largest centred square has a side of 30, the size
    // expected of the edited picture.
    EXPECT_EQ(result->info.originalImage.pixels().size(), QSize(40, 30));
    EXPECT_EQ(result->info.editedImage.orientation(), ui::Image::Orientation::Up);
    // The edited picture is the centred square of the upright one.
    EXPECT_EQ(result->info.editedImage.pixels().size(), QSize(30, 30));
}

// Choosing a second picture with ctrl changes the selection, not the current file: the done
// button counts what is chosen all the same.
TEST(PhotoPickerTest, TheDoneButtonCountsEveryChosenPicture)
{
    const QDir library(PhotoLibrary::folder());
    const QStringList names = {QStringLiteral("COUNT-1.JPG"), QStringLiteral("COUNT-2.JPG")};
    for (const QString &name : names) {
        QImage image(8, 8, QImage::Format_RGB32);
        image.fill(Qt::blue);
        ASSERT_TRUE(image.save(library.filePath(name), "JPEG"));
    }
    // Built directly rather than through the picker, as only the label is of interest. The limit
    // of 4 is the second number in the labels awaited below.
    PhotoFileDialog dialog(nullptr, 4);
    dialog.show();
    // The row of a picture in the view on show, looked up afresh: the folder's model sorts
    // itself as it loads.
    QAbstractItemView *list = nullptr;
    // Finds a file's row by its shown name and, as a side effect, points list at the view holding
    // it. Gives an invalid index while the file has not been loaded.
    const auto rowOf = [&list, &dialog](const QString &name) {
        for (QAbstractItemView *view : dialog.findChildren<QAbstractItemView *>()) {
            // A file dialog holds more than one item view over the folder; the one on show is the
            // one whose selection a user would change.
            if (!view->isVisible() || !view->model())
                continue;
            // The root index is the folder on show, so the rows counted are its entries and not
            // the top of the file system model.
            for (int row = 0; row < view->model()->rowCount(view->rootIndex()); ++row) {
                const QModelIndex index = view->model()->index(row, 0, view->rootIndex());
                if (index.data().toString() == name) {
                    list = view;
                    return index;
                }
            }
        }
        return QModelIndex();
    };
    // Besides waiting for the folder to load, this is what sets list, which is null until a lookup
    // has succeeded.
    ASSERT_TRUE(testsupport::waitUntil(
        [&] { return rowOf(names.first()).isValid() && rowOf(names.last()).isValid(); }));
    // As clicks choose them: whole rows, the second with ctrl.
    list->selectionModel()->select(
        rowOf(names.first()), QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    ASSERT_TRUE(testsupport::waitUntil(
        [&dialog] { return dialog.labelText(QFileDialog::Accept) == QStringLiteral("1/4完成"); }));
    list->selectionModel()->select(
        rowOf(names.last()), QItemSelectionModel::Select | QItemSelectionModel::Rows);
    // An EXPECT, so that the files are removed below even if the count is wrong.
    EXPECT_TRUE(testsupport::waitUntil([&dialog] {
        return dialog.labelText(QFileDialog::Accept) == QStringLiteral("2/4完成");
    })) << qPrintable(dialog.labelText(QFileDialog::Accept));
    for (const QString &name : names)
        QFile::remove(library.filePath(name));
}

// The album as a user meets it over the phone window: Qt's own texts in Chinese (the accept
// button keeping the app's count), no wider than the window and within it, and the pictures
// handed over in the order they were picked, even after the folder's list sorted itself again
// (which rebuilds the selection in row order).
TEST(PhotoPickerTest, TheAlbumSpeaksChineseFitsThePhoneWindowAndKeepsThePickOrder)
{
    vendor::testing::uninstallFakes();
    const QDir library(PhotoLibrary::folder());
    // Told apart by their widths.
    const QList<std::pair<QString, int>> files = {{QStringLiteral("ORDER-1.JPG"), 11},
        {QStringLiteral("ORDER-2.JPG"), 12}, {QStringLiteral("ORDER-3.JPG"), 13}};
    for (const auto &[name, width] : files) {
        QImage image(width, 8, QImage::Format_RGB32);
        image.fill(Qt::green);
        ASSERT_TRUE(image.save(library.filePath(name), "JPEG"));
    }
    QWidget phone;
    // 375 by 667 is the space the dialog has to fit into; the width is checked again on its own
    // below.
    phone.setGeometry(40, 30, 375, 667);
    phone.show();
    QObject context;
    std::optional<PickResult> result;
    PhotoPicker::shared().pickImages(
        &phone, 9, &context, [&result](const PickResult &r) { result = r; });
    PhotoFileDialog *dialog = nullptr;
    ASSERT_TRUE(testsupport::waitUntil([&dialog] {
        for (QWidget *widget : QApplication::topLevelWidgets()) {
            if (auto *found = qobject_cast<PhotoFileDialog *>(widget); found && found->isVisible())
                dialog = found;
        }
        return dialog != nullptr;
    }));

    // Qt's texts: no English word left, the accept button the app's own.
    static const QRegularExpression latin(QStringLiteral("[A-Za-z]"));
    // A shortcut letter ("文件名称(&N)：") is no English text.
    static const QRegularExpression shortcut(QStringLiteral("\\(&[A-Za-z]\\)"));
    for (const auto label : {QFileDialog::FileName, QFileDialog::FileType, QFileDialog::Reject}) {
        EXPECT_FALSE(QString(dialog->labelText(label)).remove(shortcut).contains(latin))
            << qPrintable(dialog->labelText(label));
        EXPECT_FALSE(dialog->labelText(label).isEmpty());
    }
    EXPECT_EQ(dialog->labelText(QFileDialog::Reject), QStringLiteral("取消"));
    EXPECT_EQ(dialog->labelText(QFileDialog::Accept), QStringLiteral("0/9完成"));
    EXPECT_EQ(dialog->windowTitle(), PhotoFileDialog::kTitle);

    // Within the phone window.
    const QRect window(phone.mapToGlobal(QPoint(0, 0)), phone.size());
    EXPECT_TRUE(window.contains(dialog->geometry()))
        << dialog->geometry().x() << "," << dialog->geometry().y() << " "
        << dialog->geometry().width() << "x" << dialog->geometry().height();
    EXPECT_LE(dialog->width(), 375);

    QAbstractItemView *list = nullptr;
    const auto rowOf = [&list, dialog](const QString &name) {
        for (QAbstractItemView *view : dialog->findChildren<QAbstractItemView *>()) {
            if (!view->isVisible() || !view->model())
                continue;
            for (int row = 0; row < view->model()->rowCount(view->rootIndex()); ++row) {
                const QModelIndex index = view->model()->index(row, 0, view->rootIndex());
                if (index.data().toString() == name) {
                    list = view;
                    return index;
                }
            }
        }
        return QModelIndex();
    };
    // All three rows must have loaded before any is selected, since an invalid index would select
    // nothing. The lookups also set list.
    ASSERT_TRUE(testsupport::waitUntil([&] {
        for (const auto &file : files) {
            if (!rowOf(file.first).isValid())
                return false;
        }
        return true;
    }));
    // Picked third, first, second; then the list sorts itself again.
    const QList<int> order = {2, 0, 1};
    // The numbers are positions in files: 2, 0, 1 picks ORDER-3, then ORDER-1, then ORDER-2. The
    // first pick clears whatever was selected and the later ones add to it.
    for (int i : order) {
        list->selectionModel()->select(rowOf(files.at(i).first),
            (i == order.first() ? QItemSelectionModel::ClearAndSelect : QItemSelectionModel::Select)
                | QItemSelectionModel::Rows);
    }
    list->model()->sort(0, Qt::AscendingOrder);
    ASSERT_TRUE(testsupport::waitUntil([dialog] {
        return dialog->labelText(QFileDialog::Accept) == QStringLiteral("3/9完成");
    })) << qPrintable(dialog->labelText(QFileDialog::Accept));
    dialog->accept();
    ASSERT_TRUE(testsupport::waitUntil([&result] { return result.has_value(); }));
    ASSERT_EQ(result->images.size(), 3);
    QList<int> widths;
    for (const QImage &image : result->images)
        widths << image.width();
    // Pick order gives 13, 11, 12. Had the order been taken from the rows after the sort, it would
    // read 11, 12, 13.
    EXPECT_EQ(widths, (QList<int>{13, 11, 12}));
    for (const auto &file : files)
        QFile::remove(library.filePath(file.first));
}

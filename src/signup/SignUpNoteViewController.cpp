/*
 * Shows and edits the note of one sign-up, made of a remark and a limited number of photos. The
 * tiles are rebuilt from _photoList after each reload or deletion, while _storageIdsList collects
 * the ids that a save sends. Picked images upload separately but share one batch; the last upload
 * to end saves the ids with the remark, and a reload then brings in the new photos. The purchase
 * id must be set before the view loads, because viewDidLoad already requests the note.
 */
#include "signup/SignUpNoteViewController.h"

#include "api/APIInstitutionWrapper.h"
#include "api/NSDictionaryJsonObject.h"
#include "api/NSErrorAPIResponse.h"
#include "api/Utils.h"
#include "api/ZQDeployEnv.h"
#include "api/ZQDocumentsPathCString.h"
#include "api/ZQHTTPClient.h"
#include "framework/ImageItemView.h"
#include "framework/ProgressHUDSimple.h"
#include "framework/SelectImageTools.h"
#include "framework/UIImagecompressionSize.h"
#include "framework/URLImageView.h"
#include "framework/ZQObjectTextView.h"
#include "kit/ZQPicture.h"
#include "sys/Format.h"
#include "ui/AlertView.h"
#include "ui/Animation.h"
#include "ui/Button.h"
#include "ui/Gesture.h"
#include "ui/Keyboard.h"
#include "ui/NavigationController.h"
#include "ui/NavigationItem.h"
#include "ui/ProgressHud.h"
#include "ui/Screen.h"
#include "ui/Window.h"

#include <QUrl>

#include <cmath>

namespace {

const ui::Color kNoteBackground = ui::Color::rgb(247, 247, 250);
constexpr double kRemarkHeight = 120;
constexpr double kFadeIn = 0.25;

QString notePhotoText(const sys::Value &photo, const char *key)
{
    return NSDictionaryJsonObject::stringValueForKey(photo, QString::fromLatin1(key), QString(""));
}

}  // namespace

// Starts with an empty array rather than null, so the tiles can be laid out before the first
// answer.
SignUpNoteViewController::SignUpNoteViewController(QObject *parent)
    : BaseViewController(parent), _photoList(sys::Array::create())
{ }

SignUpNoteViewController::~SignUpNoteViewController()
{
    // The overlays are shown on the window, not on this screen's view, so they would stay up after
    // the screen is gone unless hidden here.
    for (const QPointer<ui::ProgressHud> &overlay : std::as_const(_uploadOverlays)) {
        if (overlay)
            overlay->hide(false);
    }
    _photoList = sys::Array::create();
    // The text view can still exist at this point and must not call back into a destroyed
    // delegate.
    if (_remarkTextView)
        _remarkTextView->setDelegate(nullptr);
}

double SignUpNoteViewController::tileSide(double viewWidth)
{
    // Takes 60 points off for the gaps and splits the rest into four columns. A width of 375 gives
    // 315 / 4 = 78.75, rounded down to 78 so that the row cannot grow wider than the view.
    return std::floor((viewWidth - 60) / 4);
}

double SignUpNoteViewController::photoAreaHeight(double side, qint64 count)
{
    // A row has four places and the add button needs one: three photos and the button fit in one
    // row, a fourth photo moves the button to a second row.
    return count <= 3 ? side + 2 * kGap : 2 * side + 3 * kGap;
}

ui::Rect SignUpNoteViewController::placeFrame(qint64 index, double side)
{
    // Places run left to right in rows of four, counted from 0. Index 5 gives column 1 and row 1,
    // so both its left and top are kGap + (side + kGap).
    return ui::Rect(kGap + (side + kGap) * double(index % 4),
        kGap + (side + kGap) * double(index / 4), side, side);
}

QString SignUpNoteViewController::storageIdsText(const QStringList &ids)
{
    // With no ids a fixed marker is sent, since joining an empty list would give empty text.
    return ids.isEmpty() ? kNoStorageIds : ids.join(u',');
}

QString SignUpNoteViewController::uploadedStorageId(const sys::Value &answer)
{
    const sys::Value code
        = NSDictionaryJsonObject::objectValueForKey(answer, QStringLiteral("code"));
    // An answer without a code passes. A code that is present must read as 0; one that cannot be
    // read as a number becomes -1 and counts as a failure.
    if (!code.isNothing()
        && NSDictionaryJsonObject::integerValueForKey(answer, QStringLiteral("code"), -1) != 0)
        return QString();
    // Missing data or a missing id also ends in empty text, which uploadEnded takes as a failed
    // upload.
    return NSDictionaryJsonObject::stringValueForKey(
        NSDictionaryJsonObject::objectValueForKey(answer, QStringLiteral("data")),
        QStringLiteral("storageId"), QString(""));
}

QString SignUpNoteViewController::uploadFileName(const QString &uuid, qint64 index)
{
    // Joins the documents folder, the uuid and the index: uuid "ab" with index 2 ends in "/ab2".
    // The result only serves as the file name in the upload form; no file is written here.
    return sys::format("%s/%@%lu", ZQDocumentsPathCString(), uuid, quint64(index));
}

QByteArray SignUpNoteViewController::uploadJpegData(const ui::Image &image)
{
    // Compresses against the limit kJpegLimitMB; the upload sends the returned bytes directly.
    return UIImagecompressionSize::zq_jpgDataWithCompressionSize(image, kJpegLimitMB);
}

SelectImageTools *SignUpNoteViewController::selectImagetools()
{
    // Made at the first pick and reused for later ones.
    if (!_selectImagetools)
        _selectImagetools = new SelectImageTools(this);
    return _selectImagetools;
}

ui::Button *SignUpNoteViewController::addPhotoButton()
{
    // Made on first use inside _photoParentView, so that view has to exist before the first call.
    if (!_addPhotoButton) {
        _addPhotoButton = new ui::Button(ui::Button::Type::Custom, _photoParentView);
        _addPhotoButton->setBackgroundImage(ui::Image::named(kAddPhotoImageName));
        _addPhotoButton->setTag(kAddPhotoTag);
        _addPhotoButton->addTarget(
            this, [this](ui::Control *) { addPhotoAction(); }, ui::Control::kTouchUpInside);
    }
    return _addPhotoButton;
}

void SignUpNoteViewController::viewDidLoad()
{
    BaseViewController::viewDidLoad();
    setBackArrow();
    setTitle(kTitle);
    view()->setBackgroundColor(kNoteBackground);
    _photoParentView = new ui::View(ui::Rect(), view());
    _photoParentView->setBackgroundColor(ui::Color::whiteColor());
    _remarkTextView = new ZQObjectTextView(ui::Rect(), view());
    _remarkTextView->setFont(ui::Font::system(15));
    // The remark view spans the screen's width: its text keeps the margin of the photo tiles.
    _remarkTextView->setTextContainerInset(ui::EdgeInsets{10, 12, 10, 12});
    _remarkTextView->setDelegate(this);
    _remarkTextView->setPlaceholder(kRemarkPlaceholder);
    _remarkTextView->setPlaceholderColor(ui::Color::rgb(204, 204, 204));
    // Needs the photo area and places the add button in it. With no photos loaded yet, the button
    // is all it shows.
    refreshAllItems();
    ui::Button *add = addPhotoButton();
    add->setAlpha(0);
    ui::animate(this, kFadeIn, [add] { add->setAlpha(1); });
    navigationItem()->setRightBarButtonItem(nullptr);
    setRightString([this](QObject *) { saveAction(); }, kSaveTitle);
    // Comes after the views are built because its answer fills the remark and the tiles.
    refreshNote();
    // A tap outside the remark closes the keyboard; the tiles and buttons still get theirs.
    auto *tap = new ui::TapGesture(view());
    tap->setCancelsTouchesInView(false);
    tap->addTarget(this, [this](ui::GestureRecognizer *) { view()->endEditing(true); });
    view()->addGestureRecognizer(tap);
    // This screen is the connection's context object, so Qt drops the connection when the screen
    // is destroyed.
    connect(&ui::Keyboard::shared(), &ui::Keyboard::notification, this,
        [this](const QString &name, const ui::KeyboardInfo &info) {
            changeContentViewPosition(name, info);
        });
}

void SignUpNoteViewController::viewDidLayoutSubviews()
{
    BaseViewController::viewDidLayoutSubviews();
    layoutRemark();
}

// Places the remark 10 points below the photo area, using the height refreshAllItems stored. Both
// that method and the layout pass call it, so the remark moves down when the photos need a second
// row.
void SignUpNoteViewController::layoutRemark()
{
    const double width = view()->bounds().width();
    if (_photoParentView)
        _photoParentView->setFrame(ui::Rect(0, 0, width, _photoParentViewHeight));
    if (_remarkTextView) {
        _remarkTextView->setFrame(ui::Rect(0, _photoParentViewHeight + 10, width, kRemarkHeight));
    }
}

ImageItemView *SignUpNoteViewController::tileAt(qint64 index) const
{
    // Null for an index outside the tiles and for a tile that has since been destroyed.
    return index >= 0 && index < _tiles.size() ? _tiles.at(index).data() : nullptr;
}

// Replaces the photo list with the server's, but only adds to the storage ids, so ids gathered
// earlier stay. The remark is overwritten with the server's text, which is why savePhotos sends
// the current remark before it reloads.
void SignUpNoteViewController::refreshNote()
{
    QPointer<SignUpNoteViewController> self(this);
    APIInstitutionWrapper::baoMingGetPhotoWithSignUpPurchaseId(
        _signupPurchaseId,
        [self](const HTTPRequestPtr &, const sys::Value &data) {
            if (!self)
                return;
            const sys::ArrayPtr list
                = NSDictionaryJsonObject::arrayValueForKey(data, QStringLiteral("list"));
            self->_photoList = sys::Array::create();
            // An answer without a list is treated as a note without photos.
            const sys::ArrayPtr photos = list ? list : sys::Array::create();
            for (const sys::Value &photo : photos->items()) {
                self->_photoList->append(photo);
                const QString id = notePhotoText(photo, "storageId");
                // A reload returns photos whose ids are already held; the test keeps each id in
                // the list once.
                if (!self->_storageIdsList.contains(id))
                    self->_storageIdsList << id;
            }
            self->_remarkTextView->setText(NSDictionaryJsonObject::stringValueForKey(
                data, QStringLiteral("remark"), QString("")));
            self->refreshAllItems();
        },
        [self](const HTTPRequestPtr &, const sys::Error &error) {
            if (self)
                ProgressHUDSimple::showErrorThenHide(
                    sys::format(kListFailed, NSErrorAPIResponse::reason(error)), self->view(),
                    self);
        },
        this);
}

void SignUpNoteViewController::refreshAllItems()
{
    const double side = tileSide(view()->bounds().width());
    const qint64 count = _photoList->count();
    // The height is set before layoutRemark runs, since that method only reads the stored value.
    _photoParentViewHeight = photoAreaHeight(side, count);
    setImageLayoutWithWidth(side, side, kMaxPhotos, count);
    layoutRemark();
}

void SignUpNoteViewController::setImageLayoutWithWidth(
    double width, double height, qint64 maxNum, qint64 count)
{
    // The old tiles leave the view at once but are freed through deleteLater, so one that is still
    // handling an event can finish it.
    for (const QPointer<ImageItemView> &tile : std::as_const(_tiles)) {
        if (tile) {
            tile->removeFromSuperview();
            tile->deleteLater();
        }
    }
    _tiles.clear();
    const qint64 shown = std::min(maxNum, count);
    // Tile i shows photo i, and the tap, delete and thumbnail code rely on that match. After a
    // change to _photoList the tiles must therefore be rebuilt.
    for (qint64 i = 0; i < shown; ++i) {
        const ui::Rect frame(placeFrame(i, width).topLeft(), ui::Size(width, height));
        auto *tile = new ImageItemView(frame, _photoParentView);
        tile->setBackgroundColor(ui::Color::lightGray());
        // The tag carries the photo's index plus a base. The delete button gets the same tag, so
        // both handlers recover the index by subtracting the base.
        tile->setTag(int(kTileTagBase + i));
        tile->deleteButton()->setTag(int(kTileTagBase + i));
        tile->deleteButton()->setHidden(false);
        tile->progressLabel()->setHidden(true);
        tile->urlImageView()->setUrl(
            notePhotoText(_photoList->at(i), "url").toUtf8().constData(), 4);
        tile->addTarget(
            this, [this, tile](ui::Control *) { imageItemClick(tile); },
            ui::Control::kTouchUpInside);
        ui::Button *remove = tile->deleteButton();
        remove->addTarget(
            this, [this, remove](ui::Control *) { deleteAction(remove); },
            ui::Control::kTouchUpInside);
        _tiles << tile;
    }
    ui::Button *add = addPhotoButton();
    // The button takes the first free place: with two photos it sits at index 2, the third place.
    // At the maximum it is hidden, and the bounded index keeps its frame within the grid.
    add->setHidden(count >= maxNum);
    add->setFrame(
        ui::Rect(placeFrame(std::min(count, maxNum), width).topLeft(), ui::Size(width, height)));
}

void SignUpNoteViewController::imageItemClick(ImageItemView *tile)
{
    // A null tile becomes -1 and is turned away by the range test, as is a tag past the end of the
    // list.
    const qint64 index = tile ? tile->tag() - kTileTagBase : -1;
    if (index < 0 || index >= _photoList->count())
        return;
    auto *browser = new ZQPictueBrowser(this);
    _imageBrowser = browser;
    // Set before the browser is presented, so that it opens on the tapped photo.
    browser->setCurrentPhotoIndex(quint64(index));
    ui::Window *window = view()->window();
    auto *root
        = window ? qobject_cast<ui::ViewController *>(window->rootViewController()) : nullptr;
    // Presented from the window's root controller where there is one, otherwise from this screen.
    browser->presentInViewController(root ? root : this, {});
}

quint64 SignUpNoteViewController::numberOfPhotosInPhotoBrowser(ZQPictueBrowser *)
{
    return quint64(_photoList->count());
}

ZQPicturePtr SignUpNoteViewController::photoBrowserPhotoAtIndex(ZQPictueBrowser *, quint64 index)
{
    // The index is unsigned, so this one comparison covers the whole range.
    if (index >= quint64(_photoList->count()))
        return nullptr;
    // Only the server's web address: no file of the device is shown through it.
    const QUrl url(notePhotoText(_photoList->at(qsizetype(index)), "url"));
    if (url.scheme() != QLatin1String("http") && url.scheme() != QLatin1String("https"))
        return nullptr;
    return ZQPicture::photoWithURL(url);
}

ZQPicturePtr SignUpNoteViewController::photoBrowserThumbPhotoAtIndex(
    ZQPictueBrowser *, quint64 index)
{
    ImageItemView *tile = tileAt(qint64(index));
    // The thumbnail reuses the image the tile has already loaded; until then there is none to
    // offer.
    if (!tile || tile->urlImageView()->image().isNull())
        return nullptr;
    return ZQPicture::photoWithImage(tile->urlImageView()->image());
}

ui::View *SignUpNoteViewController::photoBrowserThumbImageViewAtIndex(
    ZQPictueBrowser *, quint64 index)
{
    return tileAt(qint64(index));
}

void SignUpNoteViewController::deleteAction(ui::Button *button)
{
    const qint64 index = button ? button->tag() - kTileTagBase : -1;
    if (index < 0 || index >= _photoList->count())
        return;
    // The photo itself, not its place: a reload meanwhile may have moved it.
    const sys::Value photo = _photoList->at(index);
    QPointer<SignUpNoteViewController> self(this);
    ui::AlertView::show(kAlertTitle, kDeleteQuestion, QStringLiteral("取消"),
        {QStringLiteral("确定")}, this, [self, photo](ui::AlertView *, int tapped) {
            // Index 1 is the confirm button. Any other answer, cancel included, leaves the photo
            // alone.
            if (!self || tapped != 1)
                return;
            // The lists change only once the server has confirmed the deletion, so after a failure
            // the tiles still match the note.
            APIInstitutionWrapper::deletePhotoWithId(
                notePhotoText(photo, "id"),
                [self, photo](const HTTPRequestPtr &, const sys::Value &) {
                    if (!self)
                        return;
                    // Its own storage id: the two lists differ in order once uploads joined.
                    self->_storageIdsList.removeAll(notePhotoText(photo, "storageId"));
                    const QString id = notePhotoText(photo, "id");
                    // Looks the photo up again by id, because a reload may have replaced the array
                    // since the question was asked. If it is no longer there, nothing is removed.
                    // The loop stops after the removal, which shifts the later indexes.
                    for (qsizetype i = 0; i < self->_photoList->count(); ++i) {
                        if (notePhotoText(self->_photoList->at(i), "id") == id) {
                            self->_photoList->removeAt(i);
                            break;
                        }
                    }
                    self->refreshAllItems();
                },
                [self](const HTTPRequestPtr &, const sys::Error &) {
                    if (self)
                        ProgressHUDSimple::showErrorThenHide(kDeleteFailed, self->view(), self);
                },
                self);
        });
}

void SignUpNoteViewController::addPhotoAction()
{
    view()->endEditing(true);
    // The places still free become the picker's limit; with none left the picker does not open.
    const qint64 room = kMaxPhotos - _photoList->count();
    if (room <= 0)
        return;
    QPointer<SignUpNoteViewController> self(this);
    selectImagetools()->selectImagesBeginWith(
        this, false, qint32(room), nullptr, false,
        [self](const QList<ui::Image> &images, const sys::Value &) {
            if (self)
                self->uploadPickedImages(images);
        },
        sys::Value());
}

void SignUpNoteViewController::uploadPickedImages(const QList<ui::Image> &images)
{
    if (images.isEmpty())
        return;
    // The batch is shared by the callbacks of its uploads and lives until the last of them is
    // released.
    auto batch = std::make_shared<UploadBatch>();
    // The full number is set before the first upload starts. An empty image ends within uploadOne
    // itself, so counting up along the way could reach zero too early and close the batch.
    batch->pending = images.size();
    // On this screen's own window: the picker's sheet may still be the last window.
    ui::View *window = view()->window();
    batch->overlay = ProgressHUDSimple::showLoading(
        kUploadingText, window ? window : ProgressHUDSimple::getWindow());
    // Clears out entries whose overlay has been destroyed, so the list does not grow with each
    // pick.
    _uploadOverlays.removeAll(QPointer<ui::ProgressHud>());
    _uploadOverlays << batch->overlay;
    // Uploads start with the last image and do not wait for each other, so their ids are stored in
    // the order the answers arrive.
    for (qsizetype i = images.size() - 1; i >= 0; --i)
        uploadOne(images.at(i), i, batch);
}

void SignUpNoteViewController::uploadOne(
    const ui::Image &image, qint64 index, const std::shared_ptr<UploadBatch> &batch)
{
    // An unreadable image still has to report its end, or the batch would never reach zero and the
    // overlay would stay up.
    if (image.isNull()) {
        uploadEnded(batch, QString());
        return;
    }
    const QByteArray jpeg = uploadJpegData(image);
    const QString fileName = uploadFileName(Utils::getUUID(), index);
    ZQHTTPClient::clearCookie();
    // Each image gets its own client, which the finish callback below releases.
    auto *client = new ZQHTTPClient(ZQDeployEnv::sharedInstance()->hostOrgApi(), this);
    QPointer<ZQHTTPClient> done(client);
    // Shared by success and failure, so each upload counts down through one path. The client is
    // released with deleteLater because this runs inside one of its own callbacks.
    const auto finish = [this, batch, done](const QString &storageId) {
        if (done)
            done->deleteLater();
        uploadEnded(batch, storageId);
    };
    client->POST(
        ZQHTTPClient::kFileUploadPath, nullptr,
        [jpeg, fileName](ZQMultipartFormData &form) {
            form.appendPartWithFileData(
                jpeg, ZQHTTPClient::kAttachmentName, fileName, kJpegMimeType);
        },
        [finish](const sys::HttpResponse &, const sys::Value &answer) {
            // A successful HTTP answer can still carry an error code; the id is then empty and the
            // upload counts as failed.
            finish(uploadedStorageId(answer));
        },
        [finish](const sys::HttpResponse &, const sys::Error &) { finish(QString()); }, this);
}

// Called once per image, with an empty id for a failure. With three images of which one fails,
// pending goes 3, 2, 1, 0; the last call finds failed set and succeeded at 2, so it shows the
// error and also saves the two that arrived.
void SignUpNoteViewController::uploadEnded(
    const std::shared_ptr<UploadBatch> &batch, const QString &storageId)
{
    if (storageId.isEmpty()) {
        batch->failed = true;
    } else {
        ++batch->succeeded;
        if (!_storageIdsList.contains(storageId))
            _storageIdsList << storageId;
    }
    if (--batch->pending > 0)
        return;
    // Every upload of the pick has ended: what arrived is attached at once, so nothing
    // uploaded is lost when the user leaves after a partial failure.
    if (batch->overlay)
        batch->overlay->hide(true);
    if (batch->failed)
        ProgressHUDSimple::showErrorThenHide(kUploadFailed, view(), this);
    // If every upload failed there is nothing new to attach, so the note is not saved.
    if (batch->succeeded > 0)
        savePhotos();
}

// Sends the whole id list, earlier photos included, along with the remark as it stands. Unlike
// saveAction it keeps the screen open and reloads, because the tiles need the addresses the server
// gives the new photos.
void SignUpNoteViewController::savePhotos()
{
    QPointer<SignUpNoteViewController> self(this);
    APIInstitutionWrapper::baoMingSaveNoteWithSignUpPurchaseId(
        _signupPurchaseId, _remarkTextView->text(), storageIdsText(_storageIdsList),
        [self](const HTTPRequestPtr &, const sys::Value &) {
            if (self)
                self->refreshNote();
        },
        [self](const HTTPRequestPtr &, const sys::Error &error) {
            if (self)
                ProgressHUDSimple::showErrorThenHide(
                    sys::format(kSavePhotosFailed, NSErrorAPIResponse::reason(error)), self->view(),
                    self);
        },
        this);
}

void SignUpNoteViewController::saveAction()
{
    QPointer<SignUpNoteViewController> self(this);
    APIInstitutionWrapper::baoMingSaveNoteWithSignUpPurchaseId(
        _signupPurchaseId, _remarkTextView->text(), storageIdsText(_storageIdsList),
        [self](const HTTPRequestPtr &, const sys::Value &) {
            if (!self)
                return;
            // The screen closes after the message, and only if it is still on top: the user may
            // have gone back or opened another screen meanwhile, and that one must not be popped.
            ProgressHUDSimple::showMessageThenHide(kSaved, self->view(), self, [self] {
                ui::NavigationController *nav = self->navigationController();
                if (nav && nav->topViewController() == self.data())
                    nav->popViewController(true);
            });
        },
        [self](const HTTPRequestPtr &, const sys::Error &error) {
            if (self)
                ProgressHUDSimple::showErrorThenHide(
                    sys::format(kSaveFailed, NSErrorAPIResponse::reason(error)), self->view(),
                    self);
        },
        this);
}

void SignUpNoteViewController::textViewDidChange(ui::TextView *textView)
{
    // Applies the length limit after each change of the remark; other text views are ignored.
    if (textView == _remarkTextView)
        _remarkTextView->limitMaxNum(kMaxRemark, true);
}

void SignUpNoteViewController::changeContentViewPosition(
    const QString &name, const ui::KeyboardInfo &info)
{
    // Only screens no taller than kSmallScreenHeight are shifted, and only once the view is
    // loaded, so that this call does not touch it early.
    if (ui::Screen::size().height() > kSmallScreenHeight || !isViewLoaded())
        return;
    const bool showing = name == QLatin1String(ui::Keyboard::kWillShowNotification);
    const bool hiding = name == QLatin1String(ui::Keyboard::kWillHideNotification);
    // The view moves once per direction. Without _raised, a repeated show notification would push
    // it up again and a hide without a show would push it below its place.
    if ((showing && _raised) || (hiding && !_raised) || (!showing && !hiding))
        return;
    // Half the keyboard's height less 30: a keyboard 260 high moves the view by 100. Hiding uses
    // the same formula downwards, so the view returns to its place when both notifications report
    // the same height.
    const double shift = info.endFrame.height() / 2 - 30;
    _raised = showing;
    ui::View *content = view();
    ui::AnimationOptions options;
    options.duration = info.duration;
    options.beginFromCurrentState = true;
    ui::animate(this, options, [content, shift, showing] {
        ui::Rect frame = content->frame();
        frame.moveTop(frame.top() + (showing ? -shift : shift));
        content->setFrame(frame);
    });
}

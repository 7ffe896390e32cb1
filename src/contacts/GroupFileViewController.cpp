/*
 * Shows a group's files as a paged list and lets the user add, preview and delete them. A photo or
 * movie from the system picker passes a size check and a name question, is written as an upload
 * copy and becomes the first row, while pages from the server are appended at the end.
 * _fileModeArray repeats the rows of the table's section in the same order, so the two must change
 * together. Its last row supplies the cursor for the next page. The table and the empty state take
 * turns on screen through switchCurView.
 */
#include "contacts/GroupFileViewController.h"

#include "contacts/GroupFileLocalCache.h"
#include "contacts/GroupFileService.h"
#include "contacts/GroupScreenLook.h"
#include "contacts/IMActionSheet.h"
#include "contacts/IMDialog.h"
#include "contacts/IMFilePreviewViewController.h"
#include "contacts/IMInputDialog.h"

#include "chat/core/IMLinshiTool.h"
#include "chat/core/ZQChatFileCacheManager.h"
#include "framework/ProgressHUDIM.h"
#include "im/core/GroupDetail.h"
#include "sys/AtomicWrite.h"
#include "sys/Clock.h"
#include "sys/Dispatch.h"
#include "sys/Format.h"
#include "ui/Button.h"
#include "ui/Font.h"
#include "ui/Image.h"
#include "ui/ImageView.h"
#include "ui/Label.h"
#include "ui/NavigationBar.h"
#include "ui/NavigationController.h"
#include "ui/NavigationItem.h"
#include "ui/Screen.h"
#include "vendor/PhotoPicker.h"

#include <QDateTime>
#include <QFile>
#include <QFileInfo>

namespace {

QString groupFileNow()
{
    // The clock counts seconds and Qt wants milliseconds; the text comes out in the phone's local
    // time.
    return QDateTime::fromMSecsSinceEpoch(qint64(sys::Clock::now() * 1000))
        .toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
}

// Writes the picked bytes as the record's upload copy; false when it could not be written.
bool groupFileWriteUploadCopy(const IMFileUploadInfo &info, const QByteArray &data)
{
    const QString path = GroupFileLocalCache::uploadCopyPath(info);
    if (path.isEmpty())
        return false;
    // The folder must exist before the file is written into it.
    ZQChatFileCacheManager::createDir(ZQChatFileCacheManager::chatUploadFilePath());
    return sys::writeFileAtomically(path, data);
}

}  // namespace

GroupFileViewController::GroupFileViewController(QObject *parent) : ui::ViewController(parent) { }

GroupFileViewController::~GroupFileViewController()
{
    // The empty state leaves the view tree whenever files arrive; detached, nothing else owns it.
    if (_noHaveNoticeView && !_noHaveNoticeView->superview())
        delete _noHaveNoticeView.data();
}

void GroupFileViewController::initWithGroudId(const QString &groupId)
{
    // Must be set before the view loads, because viewDidLoad asks for the first page with this id.
    _imGroupId = groupId;
    _ifCanLoadMore = true;
}

QString GroupFileViewController::proposedName(double secondsSince1970)
{
    // Counts hundredths of a second: 1700000000.25 gives "obx_170000000025". The result is both
    // the suggested name and the key of the upload copy, so it has to differ from one pick to the
    // next.
    return sys::format(QStringLiteral("obx_%.0f"), secondsSince1970 * 100);
}

// Has three outcomes: true with the bytes, false with tooLarge set when the movie is over the
// limit, and false with tooLarge clear when there is no such file or it cannot be opened.
bool GroupFileViewController::readMovie(const QString &path, QByteArray *data, bool *tooLarge)
{
    *tooLarge = false;
    const QFileInfo info(path);
    if (!info.isFile())
        return false;
    // Checked before opening, so an oversized movie is never loaded into memory. A file of exactly
    // the limit is accepted.
    if (info.size() > kMaxFileSize) {
        *tooLarge = true;
        return false;
    }
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    // Read no further than the limit, whatever the file has grown to since.
    *data = file.read(kMaxFileSize + 1);
    // The one extra byte asked for is what reveals growth: with a limit of 100, a read of 101
    // bytes means too large, while 100 bytes is the whole file and passes.
    if (data->size() > kMaxFileSize) {
        data->clear();
        *tooLarge = true;
        return false;
    }
    return true;
}

ui::Rect GroupFileViewController::contentFrame() const
{
    // The height leaves out the status and navigation bars, and both the table and the empty state
    // use this frame so that they cover the same area.
    const ui::Size screen = ui::Screen::size();
    return ui::Rect(0, 0, screen.width(),
        screen.height() - ui::NavigationBar::kStatusBarHeight - ui::NavigationBar::kBarHeight);
}

void GroupFileViewController::viewDidLoad()
{
    GroupScreenLook::setUp(this, kTitle);
    _uploadFileBtn = new ui::Button(ui::Button::Type::Custom);
    _uploadFileBtn->setFrame(ui::Rect(0, 0, 80, 20));
    _uploadFileBtn->setTitle(kUploadTitle);
    _uploadFileBtn->setTitleColor(ui::Color::hex(QStringLiteral("#ff9100")));
    _uploadFileBtn->addTarget(
        this, [this](ui::Control *) { uploadFile(); }, ui::Control::kTouchUpInside);
    navigationItem()->setRightBarButtonItem(new ui::BarButtonItem(_uploadFileBtn, this));
    // The first page is asked for here and not in viewWillAppear, so coming back from a preview
    // keeps the rows and the scroll position.
    requestGroupFiles();
}

void GroupFileViewController::viewWillAppear(bool animated)
{
    ui::ViewController::viewWillAppear(animated);
    GroupScreenLook::willAppear(this, animated);
}

void GroupFileViewController::backAction()
{
    if (navigationController())
        navigationController()->popViewController(true);
}

CustomTableViewController *GroupFileViewController::customTableViewController()
{
    // Built on first use. The view is added to the screen at once, and switchCurView later records
    // it as the current one.
    if (!_customTableViewController) {
        _customTableViewController = new CustomTableViewController(contentFrame(), this);
        _customTableViewController->setDelegate(this);
        view()->addSubview(_customTableViewController->view());
    }
    return _customTableViewController;
}

ui::View *GroupFileViewController::noHaveNoticeView()
{
    if (_noHaveNoticeView)
        return _noHaveNoticeView;
    const ui::Rect frame = contentFrame();
    const double w = frame.width();
    const double h = frame.height();
    _noHaveNoticeView = new ui::View(frame);
    _noHaveNoticeView->setBackgroundColor(ui::Color::clear());
    _noNoticeImageView = new ui::ImageView(
        ui::Image::named(QStringLiteral("tessel_ic_emotion_default")), _noHaveNoticeView);
    // The parts are stacked from this value: at a height of 575 the image starts at 200, the text
    // at 200 + 80 + 90 = 370 and the button at 370 + 15 + 30 = 415.
    const double imageY = (h - 175) / 2;
    _noNoticeImageView->setFrame(ui::Rect((w - 80) / 2, imageY, 75, 80));
    const double tipY = imageY + 80 + 90;
    _noNoticeTip = new ui::Label(ui::Rect(15, tipY, w - 30, 15), _noHaveNoticeView);
    _noNoticeTip->setFont(ui::Font::system(13));
    _noNoticeTip->setTextColor(ui::Color::hex(QStringLiteral("#6d6e6e")));
    _noNoticeTip->setTextAlignment(ui::TextAlignment::Center);
    _noNoticeTip->setText(kEmptyText);
    _releaseBtn = new ui::Button(ui::Button::Type::Custom, _noHaveNoticeView);
    _releaseBtn->setFrame(ui::Rect((w - 120) / 2, tipY + 15 + 30, 120, 40));
    _releaseBtn->setBackgroundColor(ui::Color::hex(QStringLiteral("#ff9100")));
    _releaseBtn->setCornerRadius(2);
    _releaseBtn->setTitle(kUploadTitle);
    _releaseBtn->setTitleColor(ui::Color::whiteColor());
    _releaseBtn->addTarget(
        this, [this](ui::Control *) { uploadFile(); }, ui::Control::kTouchUpInside);
    return _noHaveNoticeView;
}

void GroupFileViewController::switchCurView(ui::View *view)
{
    // Without this test a repeated call, as after each further page, would take the view out and
    // add it again.
    if (view == _curView)
        return;
    if (_curView)
        _curView->removeFromSuperview();
    // The view taken out is only detached, not deleted, so it can be shown again later.
    _curView = view;
    if (view)
        this->view()->addSubview(view);
}

qint64 GroupFileViewController::cursor() const
{
    // Uploads are put at the front, so the last row stays the end of the pages loaded so far: rows
    // with ids 90, 80 and 70 give 70. An empty list, or a last row that has no server file, gives
    // 0, the same value the first request sends.
    if (_fileModeArray.isEmpty() || !_fileModeArray.last()->groupFile())
        return 0;
    return _fileModeArray.last()->groupFile()->fileId;
}

void GroupFileViewController::requestGroupFiles()
{
    // One page at a time: a second request before the answer would carry the same cursor and
    // append the same files twice.
    if (_pageRequested)
        return;
    _pageRequested = true;
    GroupFileService::shared().getGroupFiles(
        _imGroupId.toLongLong(), cursor(),
        [this](const sys::Error &error, const std::vector<std::shared_ptr<GroupFile>> &files) {
            // Cleared on failure too, so the next scroll to the bottom can try the same page
            // again. The cursor has not moved, as no rows were added.
            _pageRequested = false;
            if (error.isNull())
                addGroupFiles(files);
        },
        this);
}

void GroupFileViewController::addGroupFiles(const std::vector<std::shared_ptr<GroupFile>> &files)
{
    if (!files.empty()) {
        QList<BaseCellModePtr> rows;
        for (const std::shared_ptr<GroupFile> &file : files) {
            IMFileCellModePtr mode = IMFileCellMode::initWithGroupFile(file);
            // Set before the row reaches the table, since preview and delete come back to this
            // screen through this delegate.
            mode->setFileDelegate(this);
            rows.append(mode);
            _fileModeArray.append(mode);
        }
        // The new rows are already in the array, so a larger count means older rows exist and
        // their section can take the new ones. With 20 rows held and 10 arriving, 30 > 10 and the
        // section is reused; with none held, 10 > 10 is false and a fresh section is made, as the
        // first row is then itself new and in no section yet.
        const SectionModePtr section = _fileModeArray.size() > qsizetype(rows.size())
            ? _fileModeArray.first()->sectionMode()
            : nullptr;
        if (section) {
            section->addRows(rows);
        } else {
            auto fresh = std::make_shared<SectionMode>();
            fresh->setRows(rows);
            customTableViewController()->setSections({fresh});
        }
        _ifCanLoadMore = true;
    } else {
        // Only an empty page ends the paging. A short page does not, so one more request follows
        // it.
        _ifCanLoadMore = false;
    }
    // Runs for an empty page as well: an empty first page brings up the empty state, while an
    // empty later page leaves the table in place.
    switchCurView(
        _fileModeArray.isEmpty() ? noHaveNoticeView() : customTableViewController()->view());
}

// A tap on a row does nothing at this level; rows report preview and delete through their file
// delegate.
void GroupFileViewController::userHitCellMode(const BaseCellModePtr &) { }

void GroupFileViewController::userScrollBottom()
{
    // Reaching the bottom repeatedly is harmless, as requestGroupFiles ignores calls while a page
    // is pending.
    if (_ifCanLoadMore)
        requestGroupFiles();
}

void GroupFileViewController::uploadFile()
{
    _actionSheet = new IMActionSheet(this);
    _actionSheet->showWithTitle(
        kSourceTitle, {kFromAlbum, kFromCamera}, -1,
        [this](qint64 index) {
            // The index follows the order of the titles passed above: 0 is the album and 1 the
            // camera. Reordering the titles means changing this too.
            if (index == 0 || index == 1)
                pickFrom(index == 1);
        },
        [] {});
}

void GroupFileViewController::pickFrom(bool camera)
{
    vendor::PhotoPicker &picker = vendor::PhotoPicker::shared();
    // Only the camera can be missing, so the album skips this test.
    if (camera && !picker.isCameraAvailable()) {
        ProgressHUD::imShowError(kNoCameraText, view());
        return;
    }
    picker.pickMediaWithMovies(view(),
        camera ? vendor::PhotoPicker::SourceType::Camera
               : vendor::PhotoPicker::SourceType::PhotoLibrary,
        this,
        [this](const vendor::MediaResult &result) { imagePickerControllerDidFinish(result); });
}

void GroupFileViewController::imagePickerControllerDidFinish(const vendor::MediaResult &result)
{
    // A cancelled or failed pick ends without a message.
    if (result.cancelled || !result.error.isNull())
        return;
    if (result.info.mediaType == vendor::MediaInfo::kMediaTypeMovie) {
        QByteArray data;
        bool tooLarge = false;
        if (readMovie(result.info.mediaUrl.toLocalFile(), &data, &tooLarge)) {
            afterDelay(data, QStringLiteral("mov"));
        } else if (tooLarge) {
            // Refused without reading: the toast comes when a small one's name box would.
            sys::dispatchAfter(
                kPickDelay, this, [this] { ProgressHUD::imShowError(kTooLargeText, view()); });
        }
        return;
    }
    if (result.info.mediaType != vendor::MediaInfo::kMediaTypeImage
        || result.info.originalImage.isNull())
        return;
    // The image is encoded again as JPEG, so the extension is jpg whatever format it had.
    afterDelay(result.info.originalImage.jpegData(0.75), QStringLiteral("jpg"));
}

void GroupFileViewController::afterDelay(const QByteArray &data, const QString &attachment)
{
    // The bytes are captured by value, since the caller's buffer is gone by the time the delay
    // ends. QByteArray shares its data, so the copy is cheap.
    sys::dispatchAfter(
        kPickDelay, this, [this, data, attachment] { addNewUploadFileMode(data, attachment); });
}

void GroupFileViewController::addNewUploadFileMode(
    const QByteArray &data, const QString &attachment)
{
    // For a photo this is the first size check, made on the encoded JPEG bytes. A movie has
    // already passed the same limit in readMovie.
    if (data.size() > kMaxFileSize) {
        ProgressHUD::imShowError(kTooLargeText, view());
        return;
    }
    askName(data, attachment, proposedName(sys::Clock::now()));
}

void GroupFileViewController::askName(
    const QByteArray &data, const QString &attachment, const QString &proposed)
{
    _inputD = new IMInputDialog(this);
    _inputD->showWithTitle(
        kNameTitle, proposed,
        [this, data, attachment, proposed](const QString &text) {
            // The name may not be empty: the box comes back with the proposal.
            if (text.trimmed().isEmpty()) {
                // The same bytes and proposal are passed on, so a blank answer neither loses the
                // pick nor changes the key its copy will be stored under.
                askName(data, attachment, proposed);
                return;
            }
            auto info = std::make_shared<IMFileUploadInfo>();
            info->group_id = _imGroupId.toLongLong();
            info->attachment = attachment;
            // Despite its name this holds the proposal, not a path: uploadCopyPath hashes it to
            // name the copy. The typed text goes only into fileName, so two files given the same
            // name still get separate copies, and characters in the text cannot affect the path.
            info->filePath = proposed;
            info->fileName = text;
            info->setInfo(sys::format(
                QStringLiteral("%@ 来自自己"), IMLinshiTool::getSizeStrWithFileSize(data.size())));
            info->createDate = groupFileNow();
            // A copy that cannot be written shows as the empty row of a missing copy.
            groupFileWriteUploadCopy(*info, data);
            // Comes after the write, so the copy is already in place when the row is made.
            addUploadRecord(info, true);
        },
        [] {});
}

void GroupFileViewController::addUploadRecord(
    const std::shared_ptr<IMFileUploadInfo> &info, bool showList)
{
    IMFileCellModePtr mode = IMFileCellMode::initWithFileUploadInfo(info);
    mode->setFileDelegate(this);
    // When this is the first file, the empty state has to make way for the table.
    if (showList)
        switchCurView(customTableViewController()->view());
    putFirst(mode);
}

void GroupFileViewController::putFirst(const IMFileCellModePtr &mode)
{
    // With no rows there is no section to join, and a fresh one is set on the table below.
    const SectionModePtr section
        = _fileModeArray.isEmpty() ? nullptr : _fileModeArray.first()->sectionMode();
    if (section) {
        section->insertRows({mode}, _fileModeArray.first(), 1);
    } else {
        auto fresh = std::make_shared<SectionMode>();
        fresh->setRows({mode});
        customTableViewController()->setSections({fresh});
    }
    // Must follow the insertion: the section needs the old first row as its anchor, and prepending
    // earlier would make first() the new row itself.
    _fileModeArray.prepend(mode);
}

void GroupFileViewController::MyimagePickerController(
    MyImagePickerViewController *picker, const CollectionItemCellModePtr &mode)
{
    // Without a chosen item nothing is added and the picker stays open.
    if (!mode)
        return;
    const vendor::PhotoAsset &asset = mode->asset();
    auto info = std::make_shared<IMFileUploadInfo>();
    info->group_id = _imGroupId.toLongLong();
    info->attachment = QStringLiteral("jpg");
    // The asset's address is the key here, so picking the same photo again writes to the same copy
    // path, unlike the time-based key in askName.
    info->filePath = asset.url.toString();
    info->fileName = asset.fileName();
    info->setInfo(QStringLiteral("来自自己"));
    info->createDate = groupFileNow();
    // Stores the full-screen rendition as JPEG, not the original file, which matches the fixed jpg
    // extension above.
    groupFileWriteUploadCopy(*info, ui::Image(asset.fullScreenImage()).jpegData(0.75));
    addUploadRecord(info, false);
    if (picker)
        picker->dismissViewController(true);
}

void GroupFileViewController::userPreviewGroupFile(const IMFileCellModePtr &mode)
{
    // A row that is still an upload has no server file, so there is nothing to preview.
    if (!mode || !mode->groupFile())
        return;
    auto *preview = new IMFilePreviewViewController;
    preview->initWithGroupFile(_imGroupId, mode->groupFile());
    auto *navigation = new ui::NavigationController(preview);
    presentViewController(navigation, true);
}

void GroupFileViewController::userDeleteGroupFile(const IMFileCellModePtr &mode)
{
    if (!mode)
        return;
    _dialog = new IMDialog(this);
    // Held weakly so that an open dialog or a pending request does not keep a removed row alive.
    std::weak_ptr<IMFileCellMode> weak = mode;
    _dialog->showWithContent(
        kDeleteQuestion,
        [this, weak] {
            const IMFileCellModePtr row = weak.lock();
            // The row may have left the list while the question was open. Being alive is not
            // enough, as something else may still hold it, so membership in the list and a section
            // are checked too.
            if (!row || !_fileModeArray.contains(row) || !row->sectionMode())
                return;
            // An upload without a server file is unknown to the group, so it is removed here
            // without a request.
            if (!row->groupFile()) {
                removeRow(row);
                return;
            }
            GroupFileService::shared().deleteGroupFile(
                _imGroupId.toLongLong(), row->groupFile()->fileId,
                [this, weak](const sys::Error &error) {
                    // The row leaves the list only once the server has agreed; after a failure it
                    // stays and can be deleted again.
                    if (!error.isNull()) {
                        ProgressHUD::imShowError(kDeleteFailedText, view());
                        return;
                    }
                    // Locked again because the row may have gone while the request was under way.
                    if (const IMFileCellModePtr gone = weak.lock())
                        removeRow(gone);
                },
                this);
        },
        [] {});
}

void GroupFileViewController::removeRow(const IMFileCellModePtr &mode)
{
    // Its transfer is not stopped, but an upload still running adds nothing when it answers.
    mode->setRemoved(true);
    if (const SectionModePtr section = mode->sectionMode())
        section->removeRows({mode});
    // Keeps the array in step with the section. Removing the last row also moves the cursor: with
    // 90, 80 and 70, deleting 70 makes the next page start from 80.
    _fileModeArray.removeAll(mode);
}

/*
 * Runs an album screen: a scrolling grid of the server's photos, then the local uploads, then an
 * add tile while there is room. A grid position below serverCount() indexes the server list; the
 * rest, less that count, index the shared upload list. List events arrive in dataEvent, and
 * refreshAllItems then throws the tiles away and builds them again from both lists. The flags
 * _isEditing and _isSort decide what a tap does and what a rebuild has to preserve. The
 * full-screen viewer leaves out unfinished uploads, so its indexes differ from grid positions and
 * are converted both ways.
 */
#include "institution/ZQPhotoListViewController.h"

#include "api/APIInstitutionWrapper.h"
#include "api/NSErrorAPIResponse.h"
#include "api/Utils.h"
#include "api/ZQCache.h"
#include "api/ZQDocumentsPathCString.h"
#include "framework/PhotoImageItemView.h"
#include "framework/ProgressHUDSimple.h"
#include "framework/SelectImageTools.h"
#include "framework/UIButtonUIButtonExt.h"
#include "framework/UIColorQMConstant.h"
#include "framework/UIViewBorders.h"
#include "framework/URLImageView.h"
#include "framework/ZQActionSheet.h"
#include "institution/MyPhotoList.h"
#include "institution/MyUploadPhotoList.h"
#include "institution/ZQFloatCompare.h"
#include "institution/ZQNOImageDataView.h"
#include "institution/ZQTPohotListIntroductionHelper.h"
#include "kit/ZQPicture.h"
#include "sys/AtomicWrite.h"
#include "sys/Dispatch.h"
#include "sys/Format.h"
#include "sys/NotificationCenter.h"
#include "ui/AlertView.h"
#include "ui/Animation.h"
#include "ui/Application.h"
#include "ui/Button.h"
#include "ui/Font.h"
#include "ui/Label.h"
#include "ui/NavigationBar.h"
#include "ui/NavigationController.h"
#include "ui/NavigationItem.h"
#include "ui/Screen.h"
#include "ui/ScrollView.h"
#include "ui/Text.h"
#include "ui/Window.h"

#include <QUrl>

#include <algorithm>
#include <functional>

namespace {

const ui::Color kMenuLineColor = ui::Color::rgb(221, 221, 221);

// One help overlay for the whole process, whichever album screen shows it.
QPointer<ZQTPohotListIntroductionHelper> &helpOverlay()
{
    static QPointer<ZQTPohotListIntroductionHelper> overlay;
    return overlay;
}

}  // namespace

// The sort array exists from the start because the rebuild dereferences it without a check. It is
// held by a shared pointer because the tiles are handed the same one.
ZQPhotoListViewController::ZQPhotoListViewController(QObject *parent)
    : BaseViewController(parent), _sortDataArr(std::make_shared<ImageItemView::TileArray>())
{ }

ZQPhotoListViewController::~ZQPhotoListViewController()
{
    sys::NotificationCenter::defaultCenter().removeObserver(this);
    // The lists are set in viewDidLoad, so the guards cover a screen destroyed before its view was
    // loaded.
    if (_photoList) {
        _photoList->cancelOperation(ZQListData::kOperationAll);
        _photoList->removeDelegate(this);
    }
    // The upload list is shared and lives on: its uploads go on after the screen is gone.
    if (_uploadPhotoList)
        _uploadPhotoList->removeDelegate(this);
    // Views taken out of the screen belong to it until they are shown again.
    for (const QPointer<ui::View> &overlay : _unUsedSelectViews)
        delete overlay.data();
    if (_noDataView && !_noDataView->superview())
        delete _noDataView.data();
    if (_sortPhotoPrompt && !_sortPhotoPrompt->superview())
        delete _sortPhotoPrompt.data();
}

qint64 ZQPhotoListViewController::pickLimit(qint64 maxCount, qint64 serverCount, qint64 uploadCount)
{
    // With 20 allowed, 15 on the server and 3 uploads, 2 may still be picked, if kMaxPickCount
    // permits that many. If the lists already exceed the maximum, say 25 against 20, the result of
    // -5 is raised to 0.
    return std::clamp(maxCount - serverCount - uploadCount, qint64(0), kMaxPickCount);
}

std::optional<double> ZQPhotoListViewController::secondJpegQuality(qint64 bytes)
{
    // The size is judged in whole kilobytes, as the limit is written.
    if (double(bytes / 1024) / 1024 > 2)
        return double(kJpegLimit) / double(bytes);
    return std::nullopt;
}

QByteArray ZQPhotoListViewController::jpegDataForPickedImage(const ui::Image &image)
{
    // The size at full quality has to be known before a lower quality can be chosen. A second pass
    // encodes the original image again, not the first JPEG, so losses do not add up.
    const QByteArray first = image.jpegData(1.0);
    const std::optional<double> quality = secondJpegQuality(first.size());
    return quality ? image.jpegData(*quality) : first;
}

// Turns a grid position into a viewer index by counting the finished uploads before it. With 3
// server photos and uploads in the states uploading, uploaded, uploaded, position 5 is upload 2;
// one finished upload precedes it, so the index is 3 + 1 = 4. Position 3 is still uploading and
// yields nothing, as does a position past the end.
std::optional<qint64> ZQPhotoListViewController::viewerIndexForPosition(
    qint64 position, qint64 serverCount, const sys::ArrayPtr &uploads)
{
    if (position < 0)
        return std::nullopt;
    if (position < serverCount)
        return position;
    const qint64 upload = position - serverCount;
    if (!uploads || upload >= uploads->count()
        || MyUploadPhotoList::statusOf(uploads->at(upload)) != MyUploadPhotoList::kStatusUploaded)
        return std::nullopt;
    qint64 index = serverCount;
    for (qint64 i = 0; i < upload; ++i) {
        if (MyUploadPhotoList::statusOf(uploads->at(i)) == MyUploadPhotoList::kStatusUploaded)
            ++index;
    }
    return index;
}

// The inverse of viewerIndexForPosition. With 3 server photos and uploads in the states uploading,
// uploaded, uploaded, index 4 skips upload 0, passes upload 1 as index 3 and stops at upload 2,
// giving position 3 + 2 = 5. An index beyond the finished uploads gives -1.
qint64 ZQPhotoListViewController::positionForViewerIndex(
    qint64 index, qint64 serverCount, const sys::ArrayPtr &uploads)
{
    if (index < serverCount || !uploads)
        return index;
    qint64 finished = serverCount;
    for (qint64 i = 0; i < uploads->count(); ++i) {
        if (MyUploadPhotoList::statusOf(uploads->at(i)) != MyUploadPhotoList::kStatusUploaded)
            continue;
        if (finished++ == index)
            return serverCount + i;
    }
    return -1;
}

void ZQPhotoListViewController::viewDidLoad()
{
    BaseViewController::viewDidLoad();
    _scrollView = new ui::ScrollView(view()->bounds(), view());
    // The stack shortens the view below its bar after it is made: the grid and its empty state
    // follow, or they would reach below the window.
    _scrollView->setAutoresizingMask(ui::View::kFlexibleWidth | ui::View::kFlexibleHeight);
    setTitle(kTitle);
    _photoList = new MyPhotoList(this);
    _uploadPhotoList = MyUploadPhotoList::shareInstance();
    _tools = new SelectImageTools(this);
    // Finished uploads from earlier are dropped before this screen subscribes to the lists, so
    // dataEvent is not entered on their account while the first grid is still to be built.
    checkUplaodPhotoList();
    _photoList->addDelegate(this);
    _uploadPhotoList->addDelegate(this);
    refreshAllItems();
    setNormalState();
    QPointer<ZQPhotoListViewController> self(this);
    // The help opens by itself only while the profile has nothing stored under this key; whatever
    // value is there counts as shown. The key is written right after the overlay is requested, and
    // from then on the menu is the way to open it.
    ZQCache::objectForKeyOfCurrentProfile(
        sys::Value(kHelpShownKey), [self](ZQCache *, const QString &, const sys::Value &shown) {
            if (!shown.isNothing())
                return;
            sys::dispatchMain(self, [self] {
                self->showIntrodutionHelp();
                ZQCache::setObjectOfCurrentProfile(sys::Value(true), sys::Value(kHelpShownKey));
            });
        });
    // The block captures this without a guard, which holds because the destructor removes the
    // observer.
    sys::NotificationCenter::defaultCenter().addObserver(this,
        ImageItemView::kFinishedSortPhotoNotification, nullptr,
        [this](const sys::Notification &) { finishSortPhotos(); });
}

void ZQPhotoListViewController::setTitle(const QString &title)
{
    // The label fits its text within its present width; a longer count needs room first.
    if (auto *label = qobject_cast<ui::Label *>(navigationItem()->titleView()))
        label->setFrame(ui::Rect(label->frame().topLeft(),
            ui::Size(ui::Screen::size().width(), label->frame().height())));
    BaseViewController::setTitle(title);
    if (ui::NavigationController *navigation = navigationController())
        navigation->navigationBar()->setNeedsLayout();
}

void ZQPhotoListViewController::viewWillAppear(bool animated)
{
    BaseViewController::viewWillAppear(animated);
    // Coming back to the screen reloads the server list too. The answer arrives in dataEvent,
    // which rebuilds the grid.
    _photoList->refresh();
}

void ZQPhotoListViewController::viewDidAppear(bool animated)
{
    BaseViewController::viewDidAppear(animated);
    _scrollView->setFrame(view()->bounds());
}

void ZQPhotoListViewController::viewDidDisappear(bool animated)
{
    BaseViewController::viewDidDisappear(animated);
    // A new array replaces the old one instead of the old one being emptied, so tiles that were
    // given the old pointer do not see their array change.
    _sortDataArr = std::make_shared<ImageItemView::TileArray>();
}

qint64 ZQPhotoListViewController::serverCount() const
{
    return _photoList ? _photoList->list()->count() : 0;
}

qint64 ZQPhotoListViewController::uploadCount() const
{
    return _uploadPhotoList ? _uploadPhotoList->list()->count() : 0;
}

sys::Value ZQPhotoListViewController::serverItem(qint64 index) const
{
    return _photoList->list()->at(qsizetype(index));
}

qint64 ZQPhotoListViewController::maxCount() const
{
    // The limit travels with the server list's additional data. Until a value is there, the
    // default applies.
    const sys::Value max
        = _photoList ? _photoList->mAdditional()[MyPhotoList::kMaxCountKey] : sys::Value();
    return max.isNothing() ? kDefaultMaxCount : max.toInt(kDefaultMaxCount);
}

// Searches by tag, not by place on screen: a relayout that restores the user's order moves frames
// but leaves tags, so the tag still names the list position. Returns null for a position without a
// tile, such as one beyond the maximum. The cast passes over the add button, which also sits in
// the scroll view.
PhotoImageItemView *ZQPhotoListViewController::tileAt(qint64 position) const
{
    if (!_scrollView)
        return nullptr;
    for (ui::View *child : _scrollView->subviews()) {
        auto *tile = qobject_cast<PhotoImageItemView *>(child);
        if (tile && tile->tag() == kTileTagBase + position)
            return tile;
    }
    return nullptr;
}

void ZQPhotoListViewController::dataEvent(
    ZQData *data, qint64 error, qint64 ope, const QString &, const sys::Value &)
{
    if (ope != kZQDataOpeRefresh)
        return;
    if (data == _photoList) {
        // Finished uploads stand in the server list only after a refresh that succeeded; until
        // then they stay on the grid.
        if (error == 0)
            checkUplaodPhotoList();
    } else if (data == _uploadPhotoList) {
        // A change among the uploads may mean the server has a new photo, so its list is fetched
        // again. That answer comes back through the branch above. Meanwhile the rebuild below
        // shows the new upload status at once, and it also runs after a failed refresh.
        _photoList->refresh();
    }
    refreshAllItems();
}

void ZQPhotoListViewController::refreshAllItems()
{
    if (!_scrollView)
        return;
    // Marks and the sort order are saved as keys and ids because the tiles that carry them are
    // destroyed below. Both must be read before the selection and the sort array are cleared.
    const QStringList marked = _isEditing ? markedPhotoKeys() : QStringList();
    _keptSortIds.clear();
    for (const QPointer<ImageItemView> &tile :
        _isSort ? *_sortDataArr : ImageItemView::TileArray()) {
        if (auto *photo = qobject_cast<PhotoImageItemView *>(tile.data()))
            _keptSortIds << photo->orderID();
    }
    const ui::Point offset = _scrollView->contentOffset();
    const qint64 count = serverCount() + uploadCount();
    const qint64 max = maxCount();
    resetPhotoNum();
    _selectedButtons.clear();
    // Goes through a copy of the child list, since removing a child changes the original. Deletion
    // is deferred so that a tile whose own code is still running is not destroyed under it.
    for (ui::View *child : QList<ui::View *>(_scrollView->subviews())) {
        child->removeFromSuperview();
        child->deleteLater();
    }
    _buttonSubViews.clear();
    // The cast drops the fraction: at a width of 375, (375 - 60) * 0.25 = 78.75 becomes 78.
    const int side = int((view()->bounds().width() - 60) * 0.25);
    setImageLayoutWithWidth(side, side, int(max), count, offset);
    showNoDataView();
    // Applying the normal state also renews the edit button, which depends on the new server
    // count. While editing or sorting it must be left out, since it would end the mode; the saved
    // marks are put back on the new tiles instead.
    if (!_isEditing && !_isSort)
        setNormalState();
    else if (_isEditing)
        remarkPhotos(marked);
}

void ZQPhotoListViewController::setImageLayoutWithWidth(
    int width, int height, int maxNum, qint64 count, const ui::Point &scrollOffset)
{
    _sortDataArr->clear();
    // Sorting covers server photos alone, because the order is kept by server id and uploads have
    // none. They disappear from the grid until the mode ends.
    if (_isSort)
        count = serverCount();
    const qint64 servers = serverCount();
    const qint64 shown = std::min<qint64>(maxNum, count);
    // The remainder picks the column and the integer quotient the row, each step being one tile
    // plus one gap. With four columns, for instance, index 5 would land in the second column of
    // the second row.
    const auto slot = [width, height](qint64 i) {
        return ui::Rect(kGap + double(i % kColumns) * (width + kGap),
            kGap + double(i / kColumns) * (height + kGap), width, height);
    };
    double lastTop = -1;
    for (qint64 i = 0; i < shown; ++i) {
        auto *tile = new PhotoImageItemView(slot(i));
        tile->setCanSort(_isSort);
        tile->setBackgroundColor(ui::Color::lightGray());
        tile->setTag(int(kTileTagBase + i));
        tile->addTarget(
            this, [this, tile](ui::Control *) { imageItemClick(tile); },
            ui::Control::kTouchUpInside);
        _scrollView->addSubview(tile);
        lastTop = tile->frame().top();
        if (i < servers) {
            const sys::Value item = serverItem(i);
            tile->urlImageView()->setUrl(
                item[MyPhotoList::kUrlKey].toString().toUtf8().constData(), 4);
            // Here 1 is the passing value, whatever the key's name suggests: a photo with another
            // value is labelled as rejected. imageItemClick and the accepted count below apply the
            // same test.
            const bool rejected = item[MyPhotoList::kAuditFailedKey].toInt() != 1;
            tile->verifyLabel()->setText(rejected ? kRejectedText : QString());
            tile->verifyLabel()->setHidden(!rejected);
            tile->progressLabel()->setHidden(true);
            tile->setOrderID(item[MyPhotoList::kIdKey].toInt());
            // Server tiles alone enter the array, in list order. They receive the shared pointer
            // while the array is still filling, so tiles appended later belong to the same array.
            _sortDataArr->append(tile);
            tile->setOriginArray(_sortDataArr);
            tile->setNwArr(_sortDataArr);
        } else {
            const qint64 status
                = MyUploadPhotoList::statusOf(_uploadPhotoList->list()->at(qsizetype(i - servers)));
            tile->verifyLabel()->setHidden(true);
            // A status outside these three gives an empty text, and the label is then hidden.
            const QString text = status == MyUploadPhotoList::kStatusUploading ? kUploadingText
                : status == MyUploadPhotoList::kStatusUploadFailed             ? kUploadFailedText
                : status == MyUploadPhotoList::kStatusUploaded                 ? kUploadedText
                                                                               : QString();
            tile->progressLabel()->setText(text);
            tile->progressLabel()->setHidden(text.isEmpty());
        }
    }
    // The snapshot is the server's order; a relayout while sorting keeps the order the user
    // has made so far (a failed save must not lose it), each tile in its slot of that order.
    _sortFinishedArr = *_sortDataArr;
    if (_isSort && !_keptSortIds.isEmpty()) {
        // Ids missing from the kept order all get the same place after the last kept one, and the
        // stable sort leaves them in server order. With 7, 3, 9 kept and 3, 7, 9, 12 on the
        // server, the places are 1, 0, 2, 3, so the grid shows 7, 3, 9, 12.
        std::stable_sort(_sortDataArr->begin(), _sortDataArr->end(),
            [this](const QPointer<ImageItemView> &a, const QPointer<ImageItemView> &b) {
                const auto place = [this](const QPointer<ImageItemView> &tile) {
                    const qsizetype at = _keptSortIds.indexOf(
                        qobject_cast<PhotoImageItemView *>(tile.data())->orderID());
                    return at < 0 ? _keptSortIds.size() : at;
                };
                return place(a) < place(b);
            });
        for (qsizetype k = 0; k < _sortDataArr->size(); ++k)
            _sortDataArr->at(k)->setFrame(slot(k));
    }
    // The height ends 20 points below the last row, or below one tile's height when lastTop is
    // still -1 because no tile was made. The size is set before the saved offset is restored, as
    // an offset has meaning only within the content.
    _scrollView->setContentSize(ui::Size(0, lastTop < 0 ? height + 20 : height + lastTop + 20));
    _scrollView->setContentOffset(scrollOffset);
    _addPhotoButton = nullptr;
    // The add tile takes the slot after the last photo and is left out once the maximum is
    // reached. It may open a new row, so the content height is set again from its own position.
    if (count < maxNum) {
        const double x = kGap + double(count % kColumns) * (width + kGap);
        const double y = kGap + double(count / kColumns) * (height + kGap);
        auto *add = new ui::Button(ui::Button::Type::Custom);
        add->setFrame(ui::Rect(x, y, width, height));
        add->setBackgroundColor(ui::Color::whiteColor());
        add->setImage(ui::Image::named(kAddImageName));
        add->setTitle(kAddPhotoTitle);
        add->titleLabel()->setFont(ui::Font::system(11));
        add->setTitleColor(UIColorQMConstant::zq_gray_400());
        UIButtonUIButtonExt::centerImageAndTitle(add);
        add->setTag(kAddTileTag);
        add->addTarget(
            this, [this](ui::Control *) { addPhotoClick(); }, ui::Control::kTouchUpInside);
        _scrollView->addSubview(add);
        _addPhotoButton = add;
        _scrollView->setContentSize(ui::Size(0, y + height + 20));
        // The tile is made invisible, not left out, so that fadeAddTile can bring it back without
        // a rebuild.
        if (_isEditing || _isSort)
            add->setAlpha(0);
    }
    // While sorting, the title counts accepted photos only, replacing the total set by
    // resetPhotoNum. With 5 server photos of which 2 are rejected, it shows 3.
    if (_isSort) {
        qint64 accepted = 0;
        for (qint64 i = 0; i < servers; ++i)
            accepted += serverItem(i)[MyPhotoList::kAuditFailedKey].toInt() == 1 ? 1 : 0;
        setTitle(sys::format(kTitleFormat, accepted, maxNum));
    }
}

void ZQPhotoListViewController::resetPhotoNum()
{
    setTitle(sys::format(kTitleFormat, serverCount() + uploadCount(), int(maxCount())));
}

ZQNOImageDataView *ZQPhotoListViewController::noDataView()
{
    // Made on first use and then kept, whether attached or not. The frame given here is
    // provisional, since showNoDataView sets it again before attaching the view.
    if (!_noDataView) {
        const ui::Rect bounds = view()->bounds();
        _noDataView = new ZQNOImageDataView(ui::Rect(0, 0, bounds.width(), bounds.height() - 64));
        _noDataView->setBackgroundColor(ui::Color::whiteColor());
        _noDataView->addButton()->addTarget(
            this, [this](ui::Control *) { addPhotoClick(); }, ui::Control::kTouchUpInside);
    }
    return _noDataView;
}

void ZQPhotoListViewController::showNoDataView()
{
    if (serverCount() + uploadCount() == 0) {
        ZQNOImageDataView *empty = noDataView();
        empty->setFrame(view()->bounds());
        empty->setAutoresizingMask(ui::View::kFlexibleWidth | ui::View::kFlexibleHeight);
        empty->noticelimitLabel()->setText(sys::format(kNoticeFormat, int(maxCount())));
        // Attached to the screen's view and not to the scroll view, so clearing the grid does not
        // remove it; it goes away through the branch below.
        view()->addSubview(empty);
    } else if (_noDataView) {
        _noDataView->removeFromSuperview();
    }
}

void ZQPhotoListViewController::checkUplaodPhotoList()
{
    const sys::ArrayPtr entries = _uploadPhotoList->list();
    // The index stays put after a removal because the next entry moves into its place. For
    // uploaded, uploaded, failed, index 0 is removed twice and the failed entry remains. The loop
    // relies on entries being the live list, whose count drops with each removal.
    for (qint64 i = 0; i < entries->count();) {
        if (MyUploadPhotoList::statusOf(entries->at(i)) == MyUploadPhotoList::kStatusUploaded)
            _uploadPhotoList->removeItem(i);
        else
            ++i;
    }
}

void ZQPhotoListViewController::addPhotoClick()
{
    const qint64 limit = pickLimit(maxCount(), serverCount(), uploadCount());
    QPointer<ZQPhotoListViewController> self(this);
    _tools->selectImagesBeginWith(
        this, false, qint32(limit), nullptr, false,
        [self](const QList<ui::Image> &images, const sys::Value &) {
            if (self)
                self->addPickedImages(images);
        },
        sys::Value());
}

void ZQPhotoListViewController::addPickedImages(const QList<ui::Image> &images)
{
    checkUplaodPhotoList();
    // Walking backwards while inserting at the front keeps the picked order: for A, B, C the list
    // receives C, then B, then A, and ends as A, B, C. An image that is null or cannot be written
    // is skipped without stopping the others.
    for (qsizetype i = images.size() - 1; i >= 0; --i) {
        if (images.at(i).isNull())
            continue;
        // A generated name inside the documents folder: nothing picked ever names a path.
        const QString path
            = sys::format(kJpegPathFormat, ZQDocumentsPathCString(), Utils::getUUID(), quint64(i));
        if (!sys::writeFileAtomically(path, jpegDataForPickedImage(images.at(i))))
            continue;
        // The entry carries only a path, so the file has to be on disk before it is added. The new
        // entry stands at index 0, which is the one started next.
        _uploadPhotoList->addItem(
            sys::Value(sys::Dictionary::create({{MyUploadPhotoList::kFilePathKey, path}})), 0);
        _uploadPhotoList->startUpload(0);
    }
}

void ZQPhotoListViewController::imageItemClick(PhotoImageItemView *tile)
{
    // A tap on a tile closes an open menu and still does its normal work afterwards.
    if (_menuView && _menuView->alpha() > 0)
        toggleMenu();
    if (_isSort || !tile)
        return;
    if (_isEditing) {
        // Presence in _buttonSubViews tells whether the tile is marked, so a second tap takes the
        // mark off again.
        if (_buttonSubViews.contains(tile)) {
            _selectedButtons.removeAll(QPointer<PhotoImageItemView>(tile));
            removeSelectStateWithView(tile);
        } else {
            _selectedButtons.append(tile);
            addSelectStateWithView(tile);
        }
        changeSelectButton();
        return;
    }
    const qint64 position = tile->tag() - kTileTagBase;
    if (position < serverCount()) {
        if (serverItem(position)[MyPhotoList::kAuditFailedKey].toInt() == 1) {
            nomalImageItemClick(position);
            return;
        }
        QPointer<ZQPhotoListViewController> self(this);
        // A rejected photo does not open in the viewer: the alert gives the stored reason and
        // offers deletion, which is button index 1.
        ui::AlertView::show(QString(), serverItem(position)[MyPhotoList::kReasonTextKey].toString(),
            kCancelTitle, {kDeleteMenuTitle}, this, [self, position](ui::AlertView *, int index) {
                if (self && index == 1)
                    self->deletePhoto(position);
            });
        return;
    }
    uploadTileClick(position - serverCount());
}

// Offers what the upload's status allows: retry or delete after a failure, the large view once
// uploaded. With another status no sheet is made, so tapping a tile that is still uploading does
// nothing.
void ZQPhotoListViewController::uploadTileClick(qint64 uploadIndex)
{
    const qint64 status
        = MyUploadPhotoList::statusOf(_uploadPhotoList->list()->at(qsizetype(uploadIndex)));
    QPointer<ZQPhotoListViewController> self(this);
    const qint64 position = serverCount() + uploadIndex;
    std::shared_ptr<ZQActionSheet> sheet;
    if (status == MyUploadPhotoList::kStatusUploadFailed) {
        sheet = std::make_shared<ZQActionSheet>(
            QString(), kCancelTitle, nullptr, std::any(), kRetryTitle,
            [self, uploadIndex](const std::any &, const std::any &, const QString &) {
                if (self)
                    self->_uploadPhotoList->startUpload(uploadIndex);
            },
            std::any(),
            QList<ZQActionSheet::Button>{{kDeleteMenuTitle,
                [self, uploadIndex](const std::any &, const std::any &, const QString &) {
                    if (!self)
                        return;
                    self->_uploadPhotoList->removeItem(uploadIndex);
                    self->_uploadPhotoList->saveCache();
                    self->refreshAllItems();
                },
                std::any()}});
    } else if (status == MyUploadPhotoList::kStatusUploaded) {
        sheet = std::make_shared<ZQActionSheet>(
            QString(), kCancelTitle, nullptr, std::any(), kViewLargeTitle,
            [self, position](const std::any &, const std::any &, const QString &) {
                if (self)
                    self->viewLargePhoto(position);
            },
            std::any(), QList<ZQActionSheet::Button>{});
    }
    if (sheet)
        sheet->showInView(view());
}

void ZQPhotoListViewController::nomalImageItemClick(qint64 position)
{
    viewLargePhoto(position);
}

void ZQPhotoListViewController::finishImageList()
{
    // Appends go to a copy, so the server list itself does not grow. The order, server photos
    // first and then finished uploads, has to match the counting in viewerIndexForPosition.
    _finishList = _photoList->list()->mutableCopy();
    for (const sys::Value &entry : _uploadPhotoList->list()->items()) {
        if (MyUploadPhotoList::statusOf(entry) == MyUploadPhotoList::kStatusUploaded)
            _finishList->append(entry);
    }
}

void ZQPhotoListViewController::viewLargePhoto(qint64 position)
{
    // The grid shows unfinished uploads between the finished ones; the viewer does not.
    const std::optional<qint64> index
        = viewerIndexForPosition(position, serverCount(), _uploadPhotoList->list());
    if (!index)
        return;
    // The snapshot must be ready before the browser is presented, since the browser's questions
    // about count and photos are answered from it.
    finishImageList();
    auto *browser = new ZQPictueBrowser(this);
    _imageBrowser = browser;
    browser->setCurrentPhotoIndex(quint64(*index));
    browser->presentInViewController(this, {});
}

quint64 ZQPhotoListViewController::numberOfPhotosInPhotoBrowser(ZQPictueBrowser *)
{
    return _finishList ? quint64(_finishList->count()) : 0;
}

ZQPicturePtr ZQPhotoListViewController::photoBrowserPhotoAtIndex(ZQPictueBrowser *, quint64 index)
{
    if (!_finishList || index >= quint64(_finishList->count()))
        return nullptr;
    const sys::Value item = _finishList->at(qsizetype(index));
    // Server photos come first in the snapshot, so an index below their count is loaded from its
    // address. The others are finished uploads and are read from the local file that was written
    // when they were picked.
    if (qint64(index) < serverCount())
        return ZQPicture::photoWithURL(QUrl(item[MyPhotoList::kUrlKey].toString()));
    return ZQPicture::photoWithURL(
        QUrl::fromLocalFile(item[MyUploadPhotoList::kFilePathKey].toString()));
}

ZQPicturePtr ZQPhotoListViewController::photoBrowserThumbPhotoAtIndex(
    ZQPictueBrowser *browser, quint64 index)
{
    Q_UNUSED(browser);
    PhotoImageItemView *tile
        = tileAt(positionForViewerIndex(qint64(index), serverCount(), _uploadPhotoList->list()));
    // Without a tile, or before its picture has loaded, there is no thumbnail to give.
    if (!tile || tile->urlImageView()->image().isNull())
        return nullptr;
    return ZQPicture::photoWithImage(tile->urlImageView()->image());
}

ui::View *ZQPhotoListViewController::photoBrowserThumbImageViewAtIndex(
    ZQPictueBrowser *, quint64 index)
{
    return tileAt(positionForViewerIndex(qint64(index), serverCount(), _uploadPhotoList->list()));
}

void ZQPhotoListViewController::deletePhoto(qint64 index)
{
    // The index may have been captured when an alert opened and be used only after the list has
    // changed, so the range is checked again here.
    if (index < 0 || index >= serverCount())
        return;
    deletePhotoWithIds(
        sys::format("%lld", serverItem(index)[MyPhotoList::kIdKey].toInt()), {index});
}

// The server deletes by ids, while indexSet holds the matching positions for removal from the
// local list. That list changes only after the server has reported success; on an error the photos
// stay and the reason is shown.
void ZQPhotoListViewController::deletePhotoWithIds(
    const QString &ids, const QList<qint64> &indexSet)
{
    ProgressHUDSimple::showWindowLoading(kDeletingText);
    QPointer<ZQPhotoListViewController> self(this);
    APIInstitutionWrapper::deletePhotosTask(
        sys::Dictionary::create({{kIdsKey, ids}}),
        [self, indexSet](const HTTPRequestPtr &, const sys::Value &) {
            // The loading display belongs to the window and not to this screen, so it is closed
            // before the check whether the screen still exists.
            ProgressHUDSimple::closeOnWindow();
            if (!self)
                return;
            QList<qint64> sorted = indexSet;
            // Positions are removed from the highest down, because each removal shifts the later
            // ones. Removing 1 and 3 from A, B, C, D takes D, then B; in rising order, D would
            // already have moved to 2.
            std::sort(sorted.begin(), sorted.end(), std::greater<>());
            for (qint64 index : sorted)
                self->_photoList->list()->removeAt(qsizetype(index));
            self->refreshAllItems();
        },
        [self](const HTTPRequestPtr &, const sys::Error &error) {
            ProgressHUDSimple::closeOnWindow();
            if (self)
                ProgressHUDSimple::showErrorThenHide(
                    NSErrorAPIResponse::reason(error), self->view());
        },
        this);
}

ui::View *ZQPhotoListViewController::menuView()
{
    if (_menuView)
        return _menuView;
    const QStringList titles = {kSortMenuTitle, kDeleteMenuTitle, kHelpMenuTitle};
    auto *menu = new ui::View(ui::Rect(view()->bounds().width() - kMenuWidth, 0, kMenuWidth,
        kMenuRowHeight * double(titles.size())));
    menu->setBackgroundColor(ui::Color::whiteColor());
    // The left margin gives way when the width changes, which keeps the menu at the right edge.
    menu->setAutoresizingMask(ui::View::kFlexibleLeftMargin);
    UIViewBorders::addLeftBorderWithWidth(menu, 0.5, kMenuLineColor);
    for (qsizetype i = 0; i < titles.size(); ++i) {
        auto *button = new ui::Button(ui::Button::Type::Custom, menu);
        button->setFrame(ui::Rect(0, kMenuRowHeight * double(i), kMenuWidth, kMenuRowHeight));
        button->setTitle(titles.at(i));
        button->setTitleColor(UIColorQMConstant::zq_gray_600());
        button->titleLabel()->setFont(ui::Font::system(14));
        button->setBackgroundImage(
            ui::Image::solid(UIColorQMConstant::zq_gray_200()), ui::Control::kHighlighted);
        UIViewBorders::addBottomBorderWithHeight(button, 0.5, kMenuLineColor);
        const QString title = titles.at(i);
        button->addTarget(
            this, [this, title](ui::Control *) { menuButtonAction(title); },
            ui::Control::kTouchUpInside);
    }
    // The menu starts transparent, and toggleMenu reads that as closed, so the first toggle opens
    // it.
    menu->setAlpha(0);
    view()->addSubview(menu);
    _menuView = menu;
    return menu;
}

void ZQPhotoListViewController::toggleMenu()
{
    ui::View *menu = menuView();
    // Views added after the menu was made, such as the empty state, would otherwise cover it.
    view()->bringSubviewToFront(menu);
    // Only an alpha equal to zero in single precision counts as closed; a partly faded menu is
    // sent to 0.
    const double alpha = ZQFloatCompare::CGFloatIsEqualNumber1(menu->alpha(), 0) ? 1 : 0;
    QPointer<ui::View> target(menu);
    ui::animate(this, kFade, [target, alpha] {
        if (target)
            target->setAlpha(alpha);
    });
}

void ZQPhotoListViewController::onClickEditButton()
{
    toggleMenu();
}

void ZQPhotoListViewController::menuButtonAction(const QString &title)
{
    if (title == kSortMenuTitle)
        setSortState();
    else if (title == kDeleteMenuTitle)
        setEditState();
    else if (title == kHelpMenuTitle)
        showIntrodutionHelp();
    // The menu is open when one of its buttons is pressed, so this toggle closes it, also after a
    // title that matches none of the cases.
    toggleMenu();
}

void ZQPhotoListViewController::showIntrodutionHelp()
{
    QPointer<ZQTPohotListIntroductionHelper> &overlay = helpOverlay();
    // The click handler is set once, when the overlay is made. A click fades the overlay out and
    // detaches it without deleting it, so the same object can serve the next request; if it has
    // been destroyed meanwhile, the guarded pointer is null and a new one is made.
    if (!overlay) {
        overlay = ZQTPohotListIntroductionHelper::view();
        overlay->changeTitleTop();
        QPointer<ZQTPohotListIntroductionHelper> shown(overlay);
        overlay->setClickCallBack([shown] {
            ui::animate(
                shown, kFade, [shown] { shown->setAlpha(0); },
                [shown](bool) {
                    if (shown)
                        shown->removeFromSuperview();
                });
        });
    }
    const QList<ui::Window *> windows = ui::Application::shared().windows();
    if (windows.isEmpty())
        return;
    ui::Window *window = windows.first();
    overlay->setFrame(window->bounds());
    overlay->setAutoresizingMask(ui::View::kFlexibleWidth | ui::View::kFlexibleHeight);
    // Alpha goes to 0 before the overlay joins the window, so it fades in from nothing even on
    // reuse.
    overlay->setAlpha(0);
    window->addSubview(overlay);
    QPointer<ZQTPohotListIntroductionHelper> shown(overlay);
    ui::animate(shown, kFade, [shown] { shown->setAlpha(kHelpAlpha); });
}

void ZQPhotoListViewController::setNormalState()
{
    // Ends either mode. The flags are cleared first, then what the modes put on screen is undone:
    // the hidden add tile, the marks and the sort prompt. It may also run when no mode is active,
    // as after an ordinary rebuild.
    _isEditing = false;
    _isSort = false;
    fadeAddTile(1);
    // The loop runs over a copy, so the selection list may change while marks are removed. Tiles
    // already destroyed show up as null and are skipped.
    for (const QPointer<PhotoImageItemView> &tile : QList(_selectedButtons)) {
        if (tile)
            removeSelectStateWithView(tile);
    }
    _selectedButtons.clear();
    setBackArrow();
    // The edit button opens the menu, whose sorting works on server photos, so an album holding
    // only uploads does not show it.
    if (serverCount() > 0)
        setRightTitle(kEditTitle, [this](QObject *) { onClickEditButton(); });
    else
        navigationItem()->setRightBarButtonItem(nullptr);
    if (_sortPhotoPrompt)
        _sortPhotoPrompt->removeFromSuperview();
    _scrollView->setFrame(view()->bounds());
}

void ZQPhotoListViewController::fadeAddTile(double alpha)
{
    // The pointer is copied for the animation: if a rebuild replaces the add tile meanwhile, the
    // fade does not touch the new one, whose alpha was set when it was made.
    QPointer<ui::Button> add(_addPhotoButton);
    ui::animate(this, kFade, [add, alpha] {
        if (add)
            add->setAlpha(alpha);
    });
}

void ZQPhotoListViewController::setRightTitle(const QString &text, Action action)
{
    ui::TextAttributes attributes;
    attributes.font = ui::Font::system(15);
    attributes.color = UIColorQMConstant::zq_orange();
    setRightString(std::move(action), ui::AttributedString(text, attributes));
}

// The left-hand counterpart of setRightTitle, with a fixed text, so callers supply only the
// action. setNormalState puts the back arrow in place again.
void ZQPhotoListViewController::setLeftCancelTitle(Action action)
{
    ui::TextAttributes attributes;
    attributes.font = ui::Font::system(15);
    attributes.color = UIColorQMConstant::zq_gray_400();
    setLeftString(std::move(action), ui::AttributedString(kCancelTitle, attributes));
}

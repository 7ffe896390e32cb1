// The album's delete state (mark tiles, delete them together) and sort state (drag the server
// photos, save the new order).
#include "institution/ZQPhotoListViewController.h"

#include "api/APIInstitutionWrapper.h"
#include "api/NSErrorAPIResponse.h"
#include "framework/CusAlertView.h"
#include "framework/PhotoImageItemView.h"
#include "framework/ProgressHUDSimple.h"
#include "framework/UIColorQMConstant.h"
#include "institution/MyPhotoList.h"
#include "institution/MyUploadPhotoList.h"
#include "sys/Format.h"
#include "ui/AlertView.h"
#include "ui/Animation.h"
#include "ui/Font.h"
#include "ui/Image.h"
#include "ui/ImageView.h"
#include "ui/Label.h"
#include "ui/Screen.h"
#include "ui/ScrollView.h"

#include <algorithm>
#include <functional>

namespace {

constexpr double kCheckInset = 4;
constexpr double kPulseScale = 0.8;
constexpr double kPulseDuration = 0.3;
const QString kPulseKey = QStringLiteral("baseKey");

}  // namespace

// Both states share this one label, which showPrompt fills and puts on screen. Its top at 12 plus
// its height of 15 ends at 27, which is kPromptHeight, the strip the scroll view gives up. The
// pointer clears itself if the label is destroyed, and the next call then builds a new one.
ui::Label *ZQPhotoListViewController::sortPhotoPrompt()
{
    if (!_sortPhotoPrompt) {
        auto *prompt = new ui::Label(ui::Rect(kGap, kGap, ui::Screen::size().width() - 24, 15));
        prompt->setFont(ui::Font::system(12));
        prompt->setTextColor(UIColorQMConstant::zq_gray_400());
        _sortPhotoPrompt = prompt;
    }
    return _sortPhotoPrompt;
}

// Moves the scroll view down by the prompt's 27 points and shortens it by the same amount, so its
// lower edge stays at the bottom of the view.
void ZQPhotoListViewController::showPrompt(const QString &text)
{
    ui::Label *prompt = sortPhotoPrompt();
    prompt->setText(text);
    view()->addSubview(prompt);
    const ui::Rect bounds = view()->bounds();
    _scrollView->setFrame(
        ui::Rect(0, kPromptHeight, bounds.width(), bounds.height() - kPromptHeight));
}

// Also run again by changeSelectButton when the last mark is gone, so every step here must bear
// repeating. The grid is not laid out again, unlike in setSortState.
void ZQPhotoListViewController::setEditState()
{
    fadeAddTile(0);
    setRightTitle(kDeleteMenuTitle, [this](QObject *) { onClickDeleteButton(); });
    setLeftCancelTitle([this](QObject *) { onClickCancelButton(); });
    _isEditing = true;
    showPrompt(kDeletePromptText);
}

// The right button's action while nothing is marked; changeSelectButton puts deletePhotos in its
// place once a tile is.
void ZQPhotoListViewController::onClickDeleteButton()
{
    ProgressHUDSimple::showWindowMessageThenHide(kChoosePhotoText);
}

void ZQPhotoListViewController::onClickCancelButton()
{
    setNormalState();
}

// A tile destroyed by a relayout leaves a null pointer in the list, so the list's size may be too
// high: three entries with one destroyed count as 2.
qint64 ZQPhotoListViewController::selectedCount() const
{
    return std::count_if(_selectedButtons.begin(), _selectedButtons.end(),
        [](const QPointer<PhotoImageItemView> &tile) { return !tile.isNull(); });
}

// Has to follow a change of _selectedButtons, or the count in the bar goes stale. Three marks give
// "删除(3)" with deletePhotos behind it; none brings back the plain title and its hint.
void ZQPhotoListViewController::changeSelectButton()
{
    if (selectedCount() == 0) {
        setEditState();
        return;
    }
    setRightTitle(sys::format(kDeleteCountFormat, quint64(selectedCount())),
        [this](QObject *) { deletePhotos(); });
}

// Handles the overlay alone. The caller adds the tile to _selectedButtons and then calls
// changeSelectButton, as remarkPhotos does.
void ZQPhotoListViewController::addSelectStateWithView(PhotoImageItemView *tile)
{
    _buttonSubViews.insert(tile, addSelectView(tile));
}

// The detached overlay goes to _unUsedSelectViews, where addSelectView picks it up for the next
// mark. A tile without a living overlay is left as it is.
void ZQPhotoListViewController::removeSelectStateWithView(PhotoImageItemView *tile)
{
    const QPointer<ui::View> overlay = _buttonSubViews.take(tile);
    if (!overlay)
        return;
    overlay->removeFromSuperview();
    _unUsedSelectViews.append(overlay);
}

ui::View *ZQPhotoListViewController::addSelectView(PhotoImageItemView *tile)
{
    ui::View *overlay = nullptr;
    // Pooled overlays may have been destroyed meanwhile; those come out null and are dropped until
    // a living one turns up or the pool is empty.
    while (!overlay && !_unUsedSelectViews.isEmpty())
        overlay = _unUsedSelectViews.takeLast();
    if (!overlay) {
        overlay = new ui::View(tile->bounds());
        overlay->setBackgroundColor(ui::Color::black().withAlpha(0.5));
        // The overlay covers the whole tile, so it must let taps through to the tile, which is
        // what a second tap has to reach.
        overlay->setUserInteractionEnabled(false);
        const ui::Image check = ui::Image::named(kSelectImageName);
        auto *checkView = new ui::ImageView(check, overlay);
        const ui::Size size = check.size();
        checkView->setFrame(ui::Rect(tile->bounds().width() - kCheckInset - size.width(),
            tile->bounds().height() - kCheckInset - size.height(), size.width(), size.height()));
    }
    overlay->setFrame(tile->bounds());
    tile->addSubview(overlay);
    // The first subview is the check mark, so the mark pulses while the dark shade stays still.
    if (!overlay->subviews().isEmpty())
        scaleAnimation(overlay->subviews().first());
    return overlay;
}

void ZQPhotoListViewController::scaleAnimation(ui::View *view)
{
    ui::LayerAnimation pulse = ui::LayerAnimation::basic(
        QStringLiteral("transform.scale"), 1.0, kPulseScale, kPulseDuration);
    pulse.autoreverses = true;
    pulse.curve = ui::Curve::EaseInOut;
    view->addAnimation(pulse, kPulseKey);
}

// Names a photo by its id or file path, which survive a relayout when positions may not. The
// prefixes keep an id from matching a path. With 10 server photos, position 12 is upload 2. The
// position must exist, as no bound is checked here.
QString ZQPhotoListViewController::photoKeyAt(qint64 position) const
{
    if (position < serverCount())
        return QStringLiteral("id:") + serverItem(position)[MyPhotoList::kIdKey].toString();
    return QStringLiteral("file:")
        + _uploadPhotoList->list()
              ->at(qsizetype(position - serverCount()))[MyUploadPhotoList::kFilePathKey]
              .toString();
}

// Take the keys while the marked tiles still exist, since destroyed ones are skipped. Tag 2005
// stands for position 5.
QStringList ZQPhotoListViewController::markedPhotoKeys() const
{
    QStringList keys;
    for (const QPointer<PhotoImageItemView> &tile : _selectedButtons) {
        if (tile)
            keys << photoKeyAt(tile->tag() - kTileTagBase);
    }
    return keys;
}

// Walks the new tiles from position 0 to the first gap and marks those whose key was kept; a photo
// that has left the album just loses its mark. Marks are appended, so living tiles must not still
// be in _selectedButtons, or they count twice.
void ZQPhotoListViewController::remarkPhotos(const QStringList &keys)
{
    for (qint64 position = 0; !keys.isEmpty(); ++position) {
        PhotoImageItemView *tile = tileAt(position);
        if (!tile)
            break;
        if (keys.contains(photoKeyAt(position))) {
            _selectedButtons.append(tile);
            addSelectStateWithView(tile);
        }
    }
    changeSelectButton();
}

void ZQPhotoListViewController::deletePhotos()
{
    if (!_isEditing)
        return;
    QPointer<ZQPhotoListViewController> self(this);
    ui::AlertView::show(kAlertTitle, sys::format(kDeleteQuestionFormat, quint64(selectedCount())),
        kCancelTitle, {kConfirmTitle}, this, [self](ui::AlertView *, int index) {
            // Index 1 is the confirm button; another answer leaves the marks as they are. The
            // alert may outlive the page, hence the guarded pointer.
            if (self && index == 1)
                self->deleteMarkedPhotos();
        });
}

void ZQPhotoListViewController::deleteMarkedPhotos()
{
    QList<qint64> indexSet;
    QStringList ids;
    QList<qint64> uploadIndexes;
    // Read once before anything is removed, so that every tag is split at the same point. With 10
    // server photos, tag 2003 is server photo 3 and tag 2012 is upload 2.
    const qint64 servers = serverCount();
    for (const QPointer<PhotoImageItemView> &tile : _selectedButtons) {
        if (!tile)
            continue;
        const qint64 position = tile->tag() - kTileTagBase;
        if (position < servers) {
            indexSet << position;
            ids << sys::format("%lld", serverItem(position)[MyPhotoList::kIdKey].toInt());
        } else {
            uploadIndexes << position - servers;
        }
    }
    // Both lists were filled together, so the nth id belongs to the nth index. No request is made
    // when the marks are on queued uploads alone.
    if (!ids.isEmpty())
        deletePhotoWithIds(ids.join(u','), indexSet);
    // Highest index first, because a removal shifts what follows it. For 1 and 3, removing 1 first
    // would leave the old item 3 at index 2.
    std::sort(uploadIndexes.begin(), uploadIndexes.end(), std::greater<>());
    for (qint64 index : uploadIndexes) {
        _uploadPhotoList->removeItem(index);
        _uploadPhotoList->saveCache();
    }
    // Cleared ahead of refreshAllItems, so the relayout already runs outside the delete state.
    _isEditing = false;
    refreshAllItems();
    setNormalState();
}

void ZQPhotoListViewController::setSortState()
{
    // Set before refreshAllItems, so the relayout already runs in the sort state; the add tile,
    // the bar and the prompt are changed after it.
    _isSort = true;
    refreshAllItems();
    fadeAddTile(0);
    setRightTitle(kSaveTitle, [this](QObject *) { sortPhotoClickSaveButton(); });
    setLeftCancelTitle([this](QObject *) { sortPhotoClickCancelButton(); });
    showPrompt(kSortPromptText);
}

void ZQPhotoListViewController::finishSortPhotos()
{
    if (_isSort && !sortOrderUnchanged())
        setRightTitle(kSaveTitle, [this](QObject *) { sortPhotoClickSaveButton(); });
}

// Compares the tiles themselves, place by place. Dragging A, B, C to B, A, C is a change; dragging
// B back again is none. _sortDataArr must be set by then, as it is dereferenced unchecked.
bool ZQPhotoListViewController::sortOrderUnchanged() const
{
    return *_sortDataArr == _sortFinishedArr;
}

QString ZQPhotoListViewController::sortedIds() const
{
    QStringList ids;
    for (const QPointer<ImageItemView> &tile : *_sortDataArr) {
        if (auto *photo = qobject_cast<PhotoImageItemView *>(tile.data()))
            ids << sys::format("%lld", photo->orderID());
    }
    return ids.join(u',');
}

void ZQPhotoListViewController::sortPhotoClickSaveButton()
{
    if (sortOrderUnchanged()) {
        ProgressHUDSimple::showWindowMessageThenHide(kSortUnchangedText);
        return;
    }
    const QString ids = sortedIds();
    if (ids.isEmpty())
        return;
    ProgressHUDSimple::showLoading(QString(), view());
    QPointer<ZQPhotoListViewController> self(this);
    APIInstitutionWrapper::setPhotosSortTask(
        sys::Dictionary::create({{kIdsKey, ids}}),
        [self](const HTTPRequestPtr &, const sys::Value &) {
            if (!self)
                return;
            ProgressHUDSimple::closeLoadingView(self->view());
            // The flag is dropped before the bar returns to normal and the list is refreshed, so
            // neither runs in the sort state.
            self->_isSort = false;
            self->setNormalState();
            self->_photoList->refresh();
        },
        // The sort state stays until a save succeeds or the user drops the order, so a
        // failed save can be tried again with the order still on screen.
        [self](const HTTPRequestPtr &, const sys::Error &error) {
            if (self)
                ProgressHUDSimple::showMessageThenHide(
                    NSErrorAPIResponse::reason(error), self->view());
        },
        this);
}

void ZQPhotoListViewController::sortPhotoClickCancelButton()
{
    // Holds a bare this, so the alert's callback must test self before calling it.
    const auto discard = [this] {
        _isSort = false;
        setNormalState();
        refreshAllItems();
    };
    if (sortOrderUnchanged()) {
        discard();
        return;
    }
    QPointer<ZQPhotoListViewController> self(this);
    CusAlertView::showSimpleAlertWithTitle(kAlertTitle, kSortChangedQuestion, kCancelTitle,
        {kSaveTitle}, [self, discard](bool, qint64 index) {
            if (!self)
                return;
            // The alert's "取消" drops the new order and leaves the sort state; it does not return
            // to sorting. Saving goes through the same path as the bar's button.
            if (index == 1)
                self->sortPhotoClickSaveButton();
            else
                discard();
        });
}

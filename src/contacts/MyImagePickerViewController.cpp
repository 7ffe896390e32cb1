/*
 * Shows the photo library as a grid that grows while it is read. getCtrlArray settles the
 * permission first, then a worker enumerates the albums and posts each photo to the main thread,
 * where appendAssert adds it to _modeArray and reloads the grid. The data source and the tap
 * handler index that same array, which is touched on the main thread alone.
 */
#include "contacts/MyImagePickerViewController.h"

#include "contacts/GroupScreenLook.h"
#include "contacts/ModalScreenBack.h"

#include "sys/ConcurrentQueue.h"
#include "sys/Dispatch.h"
#include "ui/Screen.h"
#include "vendor/Permissions.h"

MyImagePickerViewController::MyImagePickerViewController(QObject *parent)
    : ui::ViewController(parent)
{ }

MyImagePickerViewController::~MyImagePickerViewController() = default;

void MyImagePickerViewController::viewDidLoad()
{
    GroupScreenLook::setUp(this, kTitle);
    ModalScreenBack::install(this);
    view()->addSubview(collectionView());
    getCtrlArray();
}

void MyImagePickerViewController::viewWillAppear(bool animated)
{
    ui::ViewController::viewWillAppear(animated);
    GroupScreenLook::willAppear(this, false);
}

void MyImagePickerViewController::backAction()
{
    dismissViewController(true);
}

// Creates the grid on first use and returns the same one afterwards, so viewDidLoad and
// appendAssert can both call it.
ui::CollectionView *MyImagePickerViewController::collectionView()
{
    if (!_collectionView) {
        const ui::Size screen = ui::Screen::size();
        ui::CollectionViewFlowLayout layout;
        // Leaves 40 points of the width for insets and gaps. On a 375 point screen a side is 335 /
        // 4 = 83.75; the two insets of 5 take 10, and 30 remain for the three gaps between four
        // cells.
        const double side = (screen.width() - 40) / 4;
        layout.itemSize = ui::Size(side, side);
        layout.sectionInset = ui::EdgeInsets{kInset, kInset, kInset, kInset};
        // The grid follows the screen's view, which the stack shortens below its bar after the
        // view is made: a grid as tall as the screen would hide its last row below the window.
        _collectionView = new ui::CollectionView(view()->bounds(), layout);
        _collectionView->setAutoresizingMask(ui::View::kFlexibleWidth | ui::View::kFlexibleHeight);
        _collectionView->setBackgroundColor(ui::Color::clear());
        _collectionView->registerCell(
            CollectionItemCell::kIdentifier, [] { return new CollectionItemCell; });
        _collectionView->setDataSource(this);
        _collectionView->setDelegate(this);
    }
    return _collectionView;
}

void MyImagePickerViewController::getCtrlArray()
{
    // The worker holds this guarded pointer instead of a plain this, as the picker can be closed
    // while the library is still being read.
    QPointer<QObject> self = sys::guardContext(this);
    auto read = [self] {
        sys::ConcurrentQueue::global().async([self] {
            // Each photo crosses to the main thread by itself, so the grid grows as it is read.
            const sys::Error error = vendor::PhotoLibrary::shared().enumerateAlbumAssets(
                [self](const QString &album, const vendor::PhotoAsset &asset) {
                    // Videos and assets reported without an album name are left out of the grid.
                    if (album.isEmpty() || asset.isVideo)
                        return;
                    sys::dispatchMain(self, [self, asset] {
                        static_cast<MyImagePickerViewController *>(self.data())
                            ->appendAssert(asset);
                    });
                });
            Q_UNUSED(error);  // a refused library leaves the grid empty
            // Posted after the enumeration call has returned, thus behind the photo blocks, so
            // _filled does not turn true ahead of the last photo.
            sys::dispatchMain(self, [self] {
                static_cast<MyImagePickerViewController *>(self.data())->_filled = true;
            });
        });
    };
    using vendor::PermissionKind;
    using vendor::PermissionStatus;
    vendor::Permissions &permissions = vendor::Permissions::shared();
    const PermissionStatus status = permissions.status(PermissionKind::Photos);
    // Only an undecided permission prompts the user. A granted one reads at once, and any other
    // status sets _filled with no photos, so isFilled() alone does not tell a refusal from an
    // empty library.
    if (status == PermissionStatus::NotDetermined) {
        permissions.request(PermissionKind::Photos, this, [this, read](bool granted) {
            if (granted)
                read();
            else
                _filled = true;
        });
    } else if (vendor::isGranted(status)) {
        read();
    } else {
        _filled = true;
    }
}

void MyImagePickerViewController::appendAssert(const vendor::PhotoAsset &asset)
{
    _modeArray.append(CollectionItemCellMode::initWithAsset(asset));
    collectionView()->reloadData();
}

int MyImagePickerViewController::numberOfItemsInSection(ui::CollectionView *, int)
{
    return int(_modeArray.size());
}

ui::CollectionViewCell *MyImagePickerViewController::cellForItemAtIndexPath(
    ui::CollectionView *view, const ui::IndexPath &ip)
{
    auto *cell = static_cast<CollectionItemCell *>(
        view->dequeueReusableCell(CollectionItemCell::kIdentifier, ip));
    // value() gives a null mode for an index past the end, where at() would require a valid one.
    cell->setMyCellMode(_modeArray.value(ip.item()));
    return cell;
}

void MyImagePickerViewController::didSelectItemAtIndexPath(
    ui::CollectionView *, const ui::IndexPath &ip)
{
    const CollectionItemCellModePtr mode = _modeArray.value(ip.item());
    // Nothing happens when no delegate is set or the index has no photo; the picker does not close
    // itself here.
    if (MyImagePickerViewControllerDelegate *delegate = _delegate.get(); delegate && mode)
        delegate->MyimagePickerController(this, mode);
}

// The photo-library picker (图片): a four-column grid of every photo of every album, filled
// album by album while the library is read on a worker; a tap hands the photo to the delegate,
// which decides whether the picker closes.
#pragma once

#include "contacts/CollectionItemCell.h"

#include "ui/CollectionView.h"
#include "ui/ViewController.h"
#include "ui/WeakDelegate.h"

#include <QList>
#include <QPointer>

class MyImagePickerViewController;

class MyImagePickerViewControllerDelegate {
public:
    virtual ~MyImagePickerViewControllerDelegate() = default;
    virtual void MyimagePickerController(
        MyImagePickerViewController *picker, const CollectionItemCellModePtr &mode)
        = 0;
};

class MyImagePickerViewController final : public ui::ViewController,
                                          public ui::CollectionViewDataSource,
                                          public ui::CollectionViewDelegate {
    Q_OBJECT
public:
    static inline const QString kTitle = QStringLiteral("图片");
    static constexpr double kInset = 5;

    explicit MyImagePickerViewController(QObject *parent = nullptr);
    ~MyImagePickerViewController() override;

    [[nodiscard]] MyImagePickerViewControllerDelegate *delegate() const { return _delegate.get(); }
    void setDelegate(MyImagePickerViewControllerDelegate *delegate) { _delegate = delegate; }
    [[nodiscard]] ui::CollectionView *collectionView();
    [[nodiscard]] const QList<CollectionItemCellModePtr> &modeArray() const { return _modeArray; }
    // True once the library has been read to its end (or refused).
    [[nodiscard]] bool isFilled() const { return _filled; }

    void backAction();
    void getCtrlArray();
    void appendAssert(const vendor::PhotoAsset &asset);

    int numberOfItemsInSection(ui::CollectionView *, int section) override;
    ui::CollectionViewCell *cellForItemAtIndexPath(
        ui::CollectionView *, const ui::IndexPath &ip) override;
    void didSelectItemAtIndexPath(ui::CollectionView *, const ui::IndexPath &ip) override;

    bool shouldAutorotate() const override { return false; }
    int supportedInterfaceOrientations() const override { return kOrientationMaskPortrait; }

protected:
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;

private:
    ui::WeakDelegate<MyImagePickerViewControllerDelegate> _delegate;
    QPointer<ui::CollectionView> _collectionView;
    QList<CollectionItemCellModePtr> _modeArray;
    bool _filled = false;
};

// The institution's photo album: a four-column grid of the photos on the server, then the
// photos of this device still in the upload queue, with adding, viewing full screen, a failed
// upload's retry, and the delete and sort states reached through the "编辑" menu.
#pragma once

#include "api/ZQData.h"
#include "framework/BaseViewController.h"
#include "framework/ImageItemView.h"
#include "kit/ZQPictueBrowser.h"

#include <QHash>
#include <QPointer>

#include <optional>

namespace ui {
class Button;
class Label;
class ScrollView;
}  // namespace ui
class MyPhotoList;
class MyUploadPhotoList;
class PhotoImageItemView;
class SelectImageTools;
class ZQNOImageDataView;

class ZQPhotoListViewController : public BaseViewController,
                                  public ZQDataDelegate,
                                  public ZQPictureBrowserDelegate {
    Q_OBJECT
public:
    static inline const QString kClassName = QStringLiteral("ZQPhotoListViewController");
    static inline const QString kTitle = QStringLiteral("相册");
    static inline const QString kTitleFormat = QStringLiteral("相册(%ld/%d)");
    static inline const QString kRejectedText = QStringLiteral("审核被拒\n查看原因");
    static inline const QString kUploadingText = QStringLiteral("正在上传");
    static inline const QString kUploadFailedText = QStringLiteral("上传失败");
    static inline const QString kUploadedText = QStringLiteral("已完成");
    static inline const QString kAddPhotoTitle = QStringLiteral("添加照片");
    static inline const QString kNoticeFormat
        = QStringLiteral("生活照或上课的照片都可以上传，最多%d张，\n但是不能出现广告信息和水印哦~");
    static inline const QString kEditTitle = QStringLiteral("编辑");
    static inline const QString kSortMenuTitle = QStringLiteral("排序");
    static inline const QString kDeleteMenuTitle = QStringLiteral("删除");
    static inline const QString kHelpMenuTitle = QStringLiteral("帮助");
    static inline const QString kCancelTitle = QStringLiteral("取消");
    static inline const QString kRetryTitle = QStringLiteral("重新上传");
    static inline const QString kViewLargeTitle = QStringLiteral("查看大图");
    static inline const QString kDeletingText = QStringLiteral("正在删除照片");
    static inline const QString kHelpShownKey = QStringLiteral("CK_PhotoListIntroductionHelper");
    static inline const QString kJpegPathFormat = QStringLiteral("%s/%@%lu.jpeg");
    static inline const QString kIdsKey = QStringLiteral("ids");
    // The delete and sort states.
    static inline const QString kDeleteCountFormat = QStringLiteral("删除(%lu)");
    static inline const QString kChoosePhotoText = QStringLiteral("请选择照片");
    static inline const QString kDeletePromptText
        = QStringLiteral("先点选要删除的照片，再点击右上角“删除”按钮");
    static inline const QString kSortPromptText
        = QStringLiteral("长按拖动照片排序，点击右上角保存按钮“保存”更改");
    static inline const QString kAlertTitle = QStringLiteral("提示");
    static inline const QString kDeleteQuestionFormat = QStringLiteral("确定删除选中的%lu张图片？");
    static inline const QString kConfirmTitle = QStringLiteral("确定");
    static inline const QString kSaveTitle = QStringLiteral("保存");
    static inline const QString kSortUnchangedText = QStringLiteral("排序未发生变化");
    static inline const QString kSortChangedQuestion = QStringLiteral("顺序已经修改，是否保存？");
    static inline const QString kSelectImageName = QStringLiteral("ic_selectpic");
    static inline const QString kAddImageName = QStringLiteral("ic_addpics");

    static constexpr int kTileTagBase = 2000;
    static constexpr int kAddTileTag = 3003;
    static constexpr int kColumns = 4;
    static constexpr double kGap = 12;
    static constexpr qint64 kDefaultMaxCount = 50;
    static constexpr qint64 kMaxPickCount = 9;
    static constexpr double kMenuWidth = 119;
    static constexpr double kMenuRowHeight = 45;
    static constexpr double kPromptHeight = 27;
    static constexpr double kFade = 0.25;
    static constexpr double kHelpAlpha = 0.85;
    // Above this many bytes a picked photo is encoded again at a lower quality.
    static constexpr qint64 kJpegLimit = 2097152;

    explicit ZQPhotoListViewController(QObject *parent = nullptr);
    ~ZQPhotoListViewController() override;

    // How many photos one pick may add: the album's free places, at most 9.
    [[nodiscard]] static qint64 pickLimit(qint64 maxCount, qint64 serverCount, qint64 uploadCount);
    // The quality of the second encoding of a photo whose first (quality 1.0) took `bytes`;
    // none when the first stays.
    [[nodiscard]] static std::optional<double> secondJpegQuality(qint64 bytes);
    // The JPEG bytes written for a picked photo.
    [[nodiscard]] static QByteArray jpegDataForPickedImage(const ui::Image &image);
    // The viewer's index of the photo at a grid position: server photos keep theirs; a
    // finished upload comes after them, counted among finished uploads only. None for a
    // position the viewer does not show.
    [[nodiscard]] static std::optional<qint64> viewerIndexForPosition(
        qint64 position, qint64 serverCount, const sys::ArrayPtr &uploads);
    // The grid position of the viewer's photo at `index`.
    [[nodiscard]] static qint64 positionForViewerIndex(
        qint64 index, qint64 serverCount, const sys::ArrayPtr &uploads);

    MyPhotoList *photoList() const { return _photoList; }
    MyUploadPhotoList *uploadPhotoList() const { return _uploadPhotoList; }
    ui::ScrollView *scrollView() const { return _scrollView; }
    bool isEditing() const { return _isEditing; }
    bool isSort() const { return _isSort; }
    const ImageItemView::TileArrayPtr &sortDataArr() const { return _sortDataArr; }
    const ImageItemView::TileArray &sortFinishedArr() const { return _sortFinishedArr; }
    ui::Button *addPhotoButton() const { return _addPhotoButton; }
    ui::Label *sortPhotoPrompt();
    ZQNOImageDataView *noDataView();
    ui::View *menuView();
    qint64 maxCount() const;
    qint64 selectedCount() const;
    // The tile of the item at a grid position (server photos by their place in the list), null
    // when none is laid out.
    PhotoImageItemView *tileAt(qint64 position) const;

    void refreshAllItems();
    void setImageLayoutWithWidth(
        int width, int height, int maxNum, qint64 count, const ui::Point &scrollOffset);
    void resetPhotoNum();
    void showNoDataView();
    void checkUplaodPhotoList();
    void addPhotoClick();
    void imageItemClick(PhotoImageItemView *tile);
    void nomalImageItemClick(qint64 position);
    void viewLargePhoto(qint64 position);
    void finishImageList();
    void deletePhoto(qint64 index);
    void deletePhotoWithIds(const QString &ids, const QList<qint64> &indexSet);
    void onClickEditButton();
    void menuButtonAction(const QString &title);
    void showIntrodutionHelp();
    void setNormalState();
    // Adds the picked photos to the upload queue, the last first, each started at once.
    void addPickedImages(const QList<ui::Image> &images);

    // The delete and sort states.
    void setEditState();
    void setSortState();
    void onClickDeleteButton();
    void onClickCancelButton();
    void changeSelectButton();
    void addSelectStateWithView(PhotoImageItemView *tile);
    void removeSelectStateWithView(PhotoImageItemView *tile);
    ui::View *addSelectView(PhotoImageItemView *tile);
    void scaleAnimation(ui::View *view);
    void deletePhotos();
    // The delete alert's "确定": server photos by id, queued uploads by their index.
    void deleteMarkedPhotos();
    void sortPhotoClickSaveButton();
    void sortPhotoClickCancelButton();
    void finishSortPhotos();
    // Whether the order of the server photos is still the one last laid out.
    [[nodiscard]] bool sortOrderUnchanged() const;
    // The ids of the server photos in their current order, joined by ",".
    [[nodiscard]] QString sortedIds() const;

    void dataEvent(ZQData *data, qint64 error, qint64 ope, const QString &error_message,
        const sys::Value &params) override;

    quint64 numberOfPhotosInPhotoBrowser(ZQPictueBrowser *browser) override;
    ZQPicturePtr photoBrowserPhotoAtIndex(ZQPictueBrowser *browser, quint64 index) override;
    ZQPicturePtr photoBrowserThumbPhotoAtIndex(ZQPictueBrowser *browser, quint64 index) override;
    ui::View *photoBrowserThumbImageViewAtIndex(ZQPictueBrowser *browser, quint64 index) override;

protected:
    // The title's width follows its count: the label is refitted and the bar places it again.
    void setTitle(const QString &title) override;
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewDidAppear(bool animated) override;
    void viewDidDisappear(bool animated) override;

private:
    qint64 serverCount() const;
    qint64 uploadCount() const;
    sys::Value serverItem(qint64 index) const;
    void uploadTileClick(qint64 uploadIndex);
    void toggleMenu();
    void fadeAddTile(double alpha);
    void showPrompt(const QString &text);
    void setRightTitle(const QString &text, Action action);
    void setLeftCancelTitle(Action action);
    // Marks in the delete state, kept by photo across a relayout (a tile is replaced by it).
    QStringList markedPhotoKeys() const;
    QString photoKeyAt(qint64 position) const;
    void remarkPhotos(const QStringList &keys);

    bool _isEditing = false;
    bool _isSort = false;
    MyPhotoList *_photoList = nullptr;
    MyUploadPhotoList *_uploadPhotoList = nullptr;
    ui::ScrollView *_scrollView = nullptr;
    ImageItemView::TileArrayPtr _sortDataArr;
    ImageItemView::TileArray _sortFinishedArr;
    // The ids in the order of the last sort-state layout, laid out again while sorting.
    QList<qint64> _keptSortIds;
    QList<QPointer<PhotoImageItemView>> _selectedButtons;
    // "ButtonSubViewKey": the overlay on each marked tile.
    QHash<PhotoImageItemView *, QPointer<ui::View>> _buttonSubViews;
    QList<QPointer<ui::View>> _unUsedSelectViews;
    sys::ArrayPtr _finishList;
    QPointer<ui::Button> _addPhotoButton;
    QPointer<ui::View> _menuView;
    QPointer<ui::Label> _sortPhotoPrompt;
    QPointer<ZQNOImageDataView> _noDataView;
    QPointer<ZQPictueBrowser> _imageBrowser;
    SelectImageTools *_tools = nullptr;
};

// "评价管理": the institution's reviews page by page under their summary and a row of filter
// tags from the server; from a review the user opens the reply screen, the reviewer's page or
// the photos, or deletes a review the institution invited.
#pragma once

#include "framework/BaseViewController.h"
#include "institution/BaseCommentListCellContentView.h"
#include "kit/ZQPictueBrowser.h"
#include "ui/RefreshView.h"
#include "ui/TableView.h"

#include <QPointer>

#include <vector>

namespace ui {
class Button;
class RefreshFooter;
class RefreshHeader;
}  // namespace ui
class ZQCommentHeaderView;

class BaseCommentListViewController : public BaseViewController,
                                      public ui::TableViewDataSource,
                                      public ui::TableViewDelegate,
                                      public CommentTableViewCellDelegate,
                                      public ZQPictureBrowserDelegate {
    Q_OBJECT
public:
    static inline const QString kClassName = QStringLiteral("BaseCommentListViewController");
    static inline const QString kTitle = QStringLiteral("评价管理");
    static inline const QString kCellIdentifier = QStringLiteral("TeacherCommentTableViewCell");
    static inline const QString kEmptyText = QStringLiteral("暂无评价数据");
    static inline const QString kDeleteMessage = QStringLiteral("确认删除该条邀请评价？");
    static inline const QString kDeleteCancel = QStringLiteral("取消");
    static inline const QString kDeleteTitle = QStringLiteral("删除");
    static inline const QString kDeletedText = QStringLiteral("删除成功");
    static inline const QString kPhotoFormat = QStringLiteral("%@@0e_%dw_%dh_1c_0i_1o_90Q_1x.png");
    static constexpr double kThumbSide = 70;

    explicit BaseCommentListViewController(QObject *parent = nullptr);
    ~BaseCommentListViewController() override;

    qint64 next_cursor() const { return _nextCursor; }
    bool has_more() const { return _hasMore; }
    bool refreshTheVC() const { return _refreshTheVC; }
    void setRefreshTheVC(bool on) { _refreshTheVC = on; }
    QString commentTagValue() const { return _commentTagValue; }
    qint64 selectTagIndex() const { return _selectTagIndex; }
    const QList<CommentModelPtr> &commentArr() const { return _commentArr; }
    const QList<ui::Button *> &btns() const { return _btns; }
    ui::View *headView() const { return _headView; }
    ui::View *tagView() const { return _tagView; }
    ZQCommentHeaderView *headerContentView();
    ui::TableView *tableView() const { return _tableView; }
    ui::RefreshFooter *footer() const { return _footer; }
    const std::vector<ZQPicturePtr> &photos() const { return _photos; }
    const std::vector<ZQPicturePtr> &thumbs() const { return _thumbs; }

    void requestServer();
    void setResultDic(const sys::DictionaryPtr &data);
    void setUpTagView();
    // The tag buttons' frames in the tag area, wrapping at `screenWidth` − 30.
    static QList<ui::Rect> tagFrames(const QStringList &names, double screenWidth);
    static double heightWithSelectedSubject(const sys::ArrayPtr &tags, double screenWidth);
    void tagBtnSelect(ui::Button *button);
    void noCommentData();
    // The address of a review photo drawn at `width` × `height` pixels.
    static QString photoUrl(const QString &url, int width, int height);

    void fixPhoto(
        BaseCommentListCellContentView *view, const QStringList &photos, int index) override;
    void turnToStudentHomeViewWith(
        BaseCommentListCellContentView *view, const CommentModelPtr &model) override;
    void deleteCommentWith(const CommentModelPtr &model) override;
    void openReplyCommmentWithModel(
        const CommentModelPtr &model, BaseCommentListCellContentView *view) override;
    void deleteInviteCommentWith(const CommentModelPtr &model);

    quint64 numberOfPhotosInPhotoBrowser(ZQPictueBrowser *browser) override;
    ZQPicturePtr photoBrowserPhotoAtIndex(ZQPictueBrowser *browser, quint64 index) override;
    ZQPicturePtr photoBrowserThumbPhotoAtIndex(ZQPictueBrowser *browser, quint64 index) override;
    ui::View *photoBrowserThumbImageViewAtIndex(ZQPictueBrowser *browser, quint64 index) override;

    int numberOfRowsInSection(ui::TableView *, int section) override;
    ui::TableViewCell *cellForRowAtIndexPath(ui::TableView *, const ui::IndexPath &ip) override;
    double heightForRowAtIndexPath(ui::TableView *, const ui::IndexPath &ip) override;

protected:
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;

private:
    void handleDataToUpdateView(qint64 askedCursor);
    void endRefreshing();

    qint64 _nextCursor = 1;
    bool _hasMore = false;
    bool _refreshTheVC = true;
    QString _commentTagValue;
    qint64 _selectTagIndex = 0;
    sys::ArrayPtr _commentTagArray;
    sys::DictionaryPtr _resultDic;
    QList<CommentModelPtr> _commentArr;
    QList<ui::Button *> _btns;
    // Every page request gets the next serial; only the latest one's answer is taken in, so a
    // pull-up answered after a tag change or a pull-down cannot mix another list into this one.
    quint64 _requestSerial = 0;
    QPointer<ui::View> _headView;
    QPointer<ZQCommentHeaderView> _headerContentView;
    QPointer<ui::View> _tagView;
    QPointer<ui::TableView> _tableView;
    QPointer<ui::RefreshHeader> _header;
    QPointer<ui::RefreshFooter> _footer;
    QPointer<BaseCommentListCellContentView> _pressedCell;
    std::vector<ZQPicturePtr> _photos;
    std::vector<ZQPicturePtr> _thumbs;
};

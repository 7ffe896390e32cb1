/*
 * Shows an institution's reviews page by page under a header with filter tags. Loading starts in
 * requestServer; its answer goes through handleDataToUpdateView, which updates the list and cursor
 * and then, in a later main-loop turn, refreshes header, tags and table. _nextCursor names the
 * page to ask for, and 1 means starting over, so it must be set before requestServer is called.
 * The controller also answers the rows' touches and supplies the photo browser with pictures.
 */
#include "institution/BaseCommentListViewController.h"

#include "api/APIInstitutionWrapper.h"
#include "api/NSErrorAPIResponse.h"
#include "api/NSStringutils.h"
#include "api/NSUserDefaultsnuvo.h"
#include "framework/CusAlertView.h"
#include "framework/NoRecordView.h"
#include "framework/ProgressHUDSimple.h"
#include "framework/UIColorQMConstant.h"
#include "framework/UIImageutils.h"
#include "institution/BaseCommentListTableViewCell.h"
#include "institution/CommentModel.h"
#include "institution/ZQCommentHeaderView.h"
#include "institution/ZQReplyCommentViewController.h"
#include "kit/ZQPicture.h"
#include "shell/WebPageViewController.h"
#include "sys/Format.h"
#include "sys/RunLoop.h"
#include "ui/Button.h"
#include "ui/Font.h"
#include "ui/NavigationController.h"
#include "ui/RefreshView.h"
#include "ui/Screen.h"

#include <cmath>

namespace {

constexpr double kTagHeight = 26;
// The tag height of 26 plus a gap of 10. heightWithSelectedSubject counts with that same gap, so
// the values have to change together.
constexpr double kTagRowStep = 36;
constexpr double kTagInset = 10;

// Used for measuring in tagFrames and for drawing in setUpTagView; with two different fonts the
// names would no longer fit their buttons.
ui::Font commentTagFont()
{
    return ui::Font::system(12);
}

QStringList commentTagNames(const sys::ArrayPtr &tags)
{
    QStringList names;
    if (!tags)
        return names;
    // A tag without a name yields an empty string and is not skipped, because position i in the
    // names must remain position i in the tag array, from which the button's type is later read.
    for (qsizetype i = 0; i < tags->count(); ++i)
        names << tags->at(i)["name"].toString(QStringLiteral(""));
    return names;
}

}  // namespace

BaseCommentListViewController::BaseCommentListViewController(QObject *parent)
    : BaseViewController(parent)
{ }

BaseCommentListViewController::~BaseCommentListViewController() = default;

// Builds the head view before the table, which takes it as its header. The head view stays hidden
// until the first answer, and the footer until an answer says there is more.
void BaseCommentListViewController::viewDidLoad()
{
    BaseViewController::viewDidLoad();
    setBackArrow();
    _photos.reserve(10);
    _thumbs.reserve(10);
    setTitle(kTitle);
    const double width = view()->bounds().width();
    _headView = new ui::View(ui::Rect(0, 0, width, ZQCommentHeaderView::kHeight));
    _headView->setBackgroundColor(ui::Color::whiteColor());
    _headView->addSubview(headerContentView());
    _tagView = new ui::View(ui::Rect(0, ZQCommentHeaderView::kHeight, width, 0), _headView);
    _tagView->setBackgroundColor(ui::Color::whiteColor());
    _headView->setHidden(true);

    _tableView = new ui::TableView(view()->bounds(), ui::TableView::Style::Plain, view());
    _tableView->setSeparatorStyle(ui::TableView::SeparatorStyle::None);
    _tableView->setBackgroundColor(ui::Color::clear());
    _tableView->setAutoresizingMask(ui::View::kFlexibleWidth | ui::View::kFlexibleHeight);
    // Rows are dequeued under this identifier, and cellForRowAtIndexPath casts them to the type
    // created here.
    _tableView->registerCell(kCellIdentifier, [] {
        return new BaseCommentListTableViewCell(ui::TableViewCell::Style::Default, kCellIdentifier);
    });
    _tableView->setTableHeaderView(_headView);
    _tableView->setDataSource(this);
    _tableView->setDelegate(this);
    // Pulling down starts again at page 1, while the footer leaves _nextCursor as the last answer
    // set it and so loads the following page.
    _header = ui::RefreshHeader::attach(_tableView, this, [this] {
        _nextCursor = 1;
        requestServer();
    });
    _footer = ui::RefreshFooter::attach(_tableView, this, [this] { requestServer(); });
    _footer->setHidden(true);
}

void BaseCommentListViewController::viewWillAppear(bool animated)
{
    BaseViewController::viewWillAppear(animated);
    // Opening a photo, a student page or the reply screen clears this flag, so coming back from
    // them keeps the pages already loaded instead of starting again at the first.
    if (_refreshTheVC) {
        _nextCursor = 1;
        requestServer();
    }
}

ZQCommentHeaderView *BaseCommentListViewController::headerContentView()
{
    // Created on first use and then kept, so later updates reach the same view that viewDidLoad
    // put into the head view.
    if (!_headerContentView) {
        _headerContentView = new ZQCommentHeaderView(
            ui::Rect(0, 0, view()->bounds().width(), ZQCommentHeaderView::kHeight));
    }
    return _headerContentView;
}

void BaseCommentListViewController::endRefreshing()
{
    // Both controls are null until viewDidLoad has attached them.
    if (_header)
        _header->endRefreshing();
    if (_footer)
        _footer->endRefreshing();
}

void BaseCommentListViewController::requestServer()
{
    NoRecordView::hideRecordViewForView(_tableView);
    // Copied because _nextCursor may change while the request is running; the answer has to be
    // handled as the page that was asked for. Only a first page shows the loading hint, as the
    // footer has its own sign of progress.
    const qint64 cursor = _nextCursor;
    if (cursor == 1)
        ProgressHUDSimple::showLoading(QString(), view());
    // Only the newest request may change the screen. If a tag is touched while request 4 runs,
    // request 5 starts, and the late answer to 4 is dropped, so reviews of the old tag can't enter
    // the new list. The answer to 5 then closes the loading hint and ends the refresh controls.
    const quint64 serial = ++_requestSerial;
    QPointer<BaseCommentListViewController> self(this);
    APIInstitutionWrapper::getOrgStuCommentListWithType(
        _commentTagValue.toLongLong(), cursor,
        [self, serial, cursor](const HTTPRequestPtr &, const sys::Value &data) {
            if (!self || serial != self->_requestSerial)
                return;
            ProgressHUDSimple::closeLoadingView(self->view());
            self->endRefreshing();
            const sys::DictionaryPtr page = data.dictionary();
            // An empty answer leaves the list, the tags and the cursor as they were.
            if (page && page->count() > 0) {
                self->_resultDic = page;
                self->handleDataToUpdateView(cursor);
            }
        },
        [self, serial](const HTTPRequestPtr &, const sys::Error &error) {
            if (!self || serial != self->_requestSerial)
                return;
            ProgressHUDSimple::closeLoadingView(self->view());
            // The refresh controls end when the error text goes away, not at once. The controller
            // may be gone by then, so the pointer is checked again inside the callback.
            ProgressHUDSimple::showErrorThenHide(
                NSErrorAPIResponse::reason(error), self->view(), self, [self] {
                    if (self)
                        self->endRefreshing();
                });
        },
        this);
}

// Treats the data as the page _nextCursor stands at: at 1 it replaces the list, at a higher value
// it is added to the end.
void BaseCommentListViewController::setResultDic(const sys::DictionaryPtr &data)
{
    _resultDic = data;
    handleDataToUpdateView(_nextCursor);
}

// Takes over one page from _resultDic. The asked cursor decides between replacing and appending,
// and _nextCursor can't serve for that, since it is overwritten with the following page's number
// further down.
void BaseCommentListViewController::handleDataToUpdateView(qint64 askedCursor)
{
    if (!_resultDic)
        return;
    _headView->setHidden(false);
    if (askedCursor == 1)
        _commentArr.clear();
    else if (_footer)
        _footer->endRefreshing();
    NSUserDefaultsnuvo::setPreTime(_resultDic->value("pre_time").description());
    _nextCursor = _resultDic->value("next_cursor").toInt();
    const sys::Value more = _resultDic->value("has_more");
    // The flag is accepted as a boolean or as a number, so both true and 1 count as more pages.
    _hasMore = more.toBool(false) || more.toInt() != 0;
    if (_footer)
        _footer->setHidden(!_hasMore);
    // A page whose list can't be turned into reviews adds nothing, but its tags and header data
    // are still used.
    if (const auto reviews = CommentModel::initWithNSArrayDic(_resultDic->value("comment_list")))
        _commentArr.append(*reviews);
    _commentTagArray = _resultDic->value("navigation").array();
    const sys::DictionaryPtr addition = _resultDic->value("addition").dictionary();
    QPointer<BaseCommentListViewController> self(this);
    // The views are updated in a later turn of the main loop, when the controller may already be
    // deleted, hence the guarded pointer. Within the block setUpTagView must run before
    // noCommentData, which measures the head view that setUpTagView resizes.
    sys::dispatchMain(this, [self, addition] {
        if (!self)
            return;
        self->headerContentView()->updateInfoWith(addition);
        self->setUpTagView();
        self->_tableView->reloadData();
        if (self->_commentArr.isEmpty())
            self->noCommentData();
    });
}

// Places the tags from left to right and wraps at the screen width less 30. On a 320 wide screen
// with three names of width 100, the first starts at x = 10 and the second at 135; the third would
// start at 260, and 260 + 100 + 10 exceeds 290, so it moves to x = 10 in the next row, at y = 46.
QList<ui::Rect> BaseCommentListViewController::tagFrames(
    const QStringList &names, double screenWidth)
{
    QList<ui::Rect> frames;
    double x = kTagInset;
    int row = 0;
    for (const QString &name : names) {
        const double w = std::ceil(NSStringutils::stringLengthWithFont(name, commentTagFont()));
        // The second condition keeps a name that is too wide for any row at the start of the
        // current one; without it such a name would leave an empty row above itself.
        if (x + w + kTagInset > screenWidth - 30 && x > kTagInset) {
            x = kTagInset;
            ++row;
        }
        // The button is 20 wider than its text, and the step of w + 25 leaves 5 between
        // neighbours.
        frames << ui::Rect(x, row * kTagRowStep + kTagInset, w + 20, kTagHeight);
        x += w + 25;
    }
    return frames;
}

double BaseCommentListViewController::heightWithSelectedSubject(
    const sys::ArrayPtr &tags, double screenWidth)
{
    const QList<ui::Rect> frames = tagFrames(commentTagNames(tags), screenWidth);
    if (frames.isEmpty())
        return 0;
    // The last frame lies in the lowest row, so its top gives the row count. A top of 46 means (46
    // - 10) / 36 + 1 = 2 rows, and the height is 52 + 20 + 10 = 82. No tags give 0, which closes
    // the area completely.
    const int rows = int((frames.last().top() - kTagInset) / kTagRowStep) + 1;
    return rows * kTagHeight + 20 + (rows - 1) * 10;
}

void BaseCommentListViewController::setUpTagView()
{
    // deleteLater only takes effect once control is back in the event loop, so the old buttons are
    // also taken out of the view at once and don't show under the new ones.
    for (ui::View *sub : _tagView->subviews())
        sub->deleteLater();
    for (ui::Button *button : _btns) {
        if (button)
            button->removeFromSuperview();
    }
    _btns.clear();
    const double screenWidth = ui::Screen::size().width();
    const double height = heightWithSelectedSubject(_commentTagArray, screenWidth);
    _headView->setFrame(ui::Rect(0, 0, _headView->width(), height + ZQCommentHeaderView::kHeight));
    _tagView->setFrame(ui::Rect(0, ZQCommentHeaderView::kHeight, _headView->width(), height));
    // Set again after the resize, because a table reads its header's height when the header is
    // assigned.
    _tableView->setTableHeaderView(_headView);
    const QStringList names = commentTagNames(_commentTagArray);
    const QList<ui::Rect> frames = tagFrames(names, screenWidth);
    const ui::Color orange = UIColorQMConstant::zq_orange_600();
    for (int i = 0; i < names.size(); ++i) {
        auto *button = new ui::Button(ui::Button::Type::Custom, _tagView);
        button->setFrame(frames.at(i));
        button->setCornerRadius(2);
        button->setClipsToBounds(true);
        button->titleLabel()->setFont(commentTagFont());
        button->setTitle(names.at(i));
        button->setBorderWidth(1);
        button->setBorderColor(orange);
        button->setTitleColor(orange, ui::Control::kNormal);
        button->setTitleColor(ui::Color::whiteColor(), ui::Control::kHighlighted);
        button->setTitleColor(ui::Color::whiteColor(), ui::Control::kSelected);
        button->setBackgroundImage(UIImageutils::imageWithColor(ui::Color::whiteColor()));
        button->setBackgroundImage(UIImageutils::imageWithColor(orange), ui::Control::kHighlighted);
        button->setBackgroundImage(UIImageutils::imageWithColor(orange), ui::Control::kSelected);
        button->setTag(i);
        // The choice is remembered by position, since the buttons are rebuilt with each answer.
        // Reading the type again keeps _commentTagValue in step with the new array; if that array
        // is too short for the position, no button is selected and the old value stays.
        if (i == _selectTagIndex) {
            button->setSelected(true);
            _commentTagValue = _commentTagArray->at(i)["type"].description();
        }
        // A guarded pointer, because the button can be deleted by a later rebuild.
        QPointer<ui::Button> sender(button);
        button->addTarget(
            this,
            [this, sender](ui::Control *) {
                if (sender)
                    tagBtnSelect(sender);
            },
            ui::Control::kTouchUpInside);
        _btns << button;
    }
}

void BaseCommentListViewController::tagBtnSelect(ui::Button *button)
{
    _selectTagIndex = button->tag();
    // Touching the tag already selected does not load anything again.
    if (!_commentTagArray || _commentTagArray->count() == 0 || button->isSelected())
        return;
    for (ui::Button *other : _btns)
        other->setSelected(false);
    button->setSelected(true);
    // The tag value and the cursor must both be set before requestServer, which reads them as it
    // starts.
    _commentTagValue = _commentTagArray->at(button->tag())["type"].description();
    _nextCursor = 1;
    // The list is emptied and the table redrawn before the request, so the previous tag's reviews
    // are not shown under the new tag while it loads.
    _resultDic.reset();
    _commentArr.clear();
    _tableView->reloadData();
    requestServer();
}

// Puts the empty notice below the head view with at least 200 of height. In a table 600 high, a
// head of 150 leaves the notice 450; a head of 450 would leave only 150, so the content grows to
// 650 and can be scrolled.
void BaseCommentListViewController::noCommentData()
{
    const double headHeight = _headView->height();
    double contentHeight = headHeight + 200;
    if (_tableView->height() - headHeight > 200)
        contentHeight = _tableView->height();
    _tableView->setContentSize(ui::Size(_tableView->width(), contentHeight));
    NoRecordView::showRecordViewAddedTo(_tableView,
        ui::Rect(0, headHeight, _tableView->width(), contentHeight - headHeight), kEmptyText);
}

QString BaseCommentListViewController::photoUrl(const QString &url, int width, int height)
{
    return sys::format(kPhotoFormat, url, width, height);
}

void BaseCommentListViewController::fixPhoto(
    BaseCommentListCellContentView *view, const QStringList &photos, int index)
{
    // Both lists are rebuilt together and skip the same empty addresses, so one index means the
    // same picture in each.
    _photos.clear();
    _thumbs.clear();
    // Remembered so the browser can later ask for the small view a picture belongs to.
    _pressedCell = view;
    _refreshTheVC = false;
    const double scale = ui::Screen::scale();
    const ui::Size screen = ui::Screen::size();
    const int thumb = int(kThumbSide * scale);
    for (const QString &url : photos) {
        if (url.isEmpty())
            continue;
        // Sizes are asked for in pixels: a screen 375 wide at scale 2 requests 750.
        _photos.push_back(ZQPicture::photoWithURL(
            QUrl(photoUrl(url, int(screen.width() * scale), int(screen.height() * scale)))));
        _thumbs.push_back(ZQPicture::photoWithURL(QUrl(photoUrl(url, thumb, thumb))));
    }
    auto *browser = new ZQPictueBrowser(this);
    // A negative index would turn into a huge number in the unsigned type, so it is raised to 0
    // first.
    browser->setCurrentPhotoIndex(quint64(std::max(index, 0)));
    browser->presentInViewController(this, {});
}

quint64 BaseCommentListViewController::numberOfPhotosInPhotoBrowser(ZQPictueBrowser *)
{
    return _photos.size();
}

ZQPicturePtr BaseCommentListViewController::photoBrowserPhotoAtIndex(
    ZQPictueBrowser *, quint64 index)
{
    // An index past the end gives null and no access outside the list; the thumbnails follow the
    // same rule.
    return index < _photos.size() ? _photos[size_t(index)] : nullptr;
}

ZQPicturePtr BaseCommentListViewController::photoBrowserThumbPhotoAtIndex(
    ZQPictueBrowser *, quint64 index)
{
    return index < _thumbs.size() ? _thumbs[size_t(index)] : nullptr;
}

ui::View *BaseCommentListViewController::photoBrowserThumbImageViewAtIndex(
    ZQPictueBrowser *, quint64 index)
{
    // Null when no row has been pressed. The row shows at most five photos while the browser may
    // hold more, so higher indexes have no small view and also give null.
    if (!_pressedCell)
        return nullptr;
    const QList<ui::ImageView *> &views = _pressedCell->photoViews();
    return index < quint64(views.size()) ? views.at(qsizetype(index)) : nullptr;
}

void BaseCommentListViewController::turnToStudentHomeViewWith(
    BaseCommentListCellContentView *view, const CommentModelPtr &model)
{
    _refreshTheVC = false;
    _pressedCell = view;
    const QString url = model && model->user ? model->user->detail_url : QString();
    // Without a page address nothing is opened.
    if (url.isEmpty())
        return;
    auto *web = new WebPageViewController;
    web->setUrlPath(url);
    // The new screen was created without a parent, so if there is no navigation controller to take
    // it, it has to be deleted here.
    if (ui::NavigationController *nav = navigationController())
        nav->pushViewController(web, true);
    else
        web->deleteLater();
}

void BaseCommentListViewController::openReplyCommmentWithModel(
    const CommentModelPtr &model, BaseCommentListCellContentView *view)
{
    _refreshTheVC = false;
    _pressedCell = view;
    auto *reply = new ZQReplyCommentViewController;
    reply->setModel(model);
    QPointer<BaseCommentListViewController> self(this);
    // The reply screen works on the same review and calls this when the rows should be redrawn. It
    // can outlive this controller, so both the controller and its table are checked.
    reply->setReloadDataBlock([self] {
        if (self && self->_tableView)
            self->_tableView->reloadData();
    });
    if (ui::NavigationController *nav = navigationController())
        nav->pushViewController(reply, true);
    else
        reply->deleteLater();
}

void BaseCommentListViewController::deleteCommentWith(const CommentModelPtr &model)
{
    QPointer<BaseCommentListViewController> self(this);
    CusAlertView::showSimpleAlertWithTitle(QStringLiteral(""), kDeleteMessage, kDeleteCancel,
        {kDeleteTitle}, [self, model](bool, qint64 index) {
            // Only answer 1 deletes; any other answer closes the question and changes nothing.
            if (self && index == 1)
                self->deleteInviteCommentWith(model);
        });
}

// The loading hint is closed in both outcomes, and the review leaves the list only after the
// server has accepted the deletion. A failure shows the reason and keeps the row.
void BaseCommentListViewController::deleteInviteCommentWith(const CommentModelPtr &model)
{
    if (!model)
        return;
    ProgressHUDSimple::showLoading(QString(), view());
    QPointer<BaseCommentListViewController> self(this);
    APIInstitutionWrapper::orgDeleteInviteCommentWithComment_id(
        model->comment_id,
        [self, model](const HTTPRequestPtr &, const sys::Value &) {
            if (!self)
                return;
            ProgressHUDSimple::closeLoadingView(self->view());
            ProgressHUDSimple::showSuccessThenHide(kDeletedText, self->view(), self);
            // The row is removed locally with no new request, so the loaded pages and the cursor
            // stay as they are.
            self->_commentArr.removeAll(model);
            self->_tableView->reloadData();
        },
        [self](const HTTPRequestPtr &, const sys::Error &error) {
            if (!self)
                return;
            ProgressHUDSimple::closeLoadingView(self->view());
            ProgressHUDSimple::showErrorThenHide(
                NSErrorAPIResponse::reason(error), self->view(), self);
        },
        this);
}

int BaseCommentListViewController::numberOfRowsInSection(ui::TableView *, int)
{
    return int(_commentArr.size());
}

ui::TableViewCell *BaseCommentListViewController::cellForRowAtIndexPath(
    ui::TableView *table, const ui::IndexPath &ip)
{
    // The cast relies on the factory registered in viewDidLoad, which makes only this type of
    // cell.
    auto *cell = static_cast<BaseCommentListTableViewCell *>(
        table->dequeueReusableCell(kCellIdentifier, ip));
    cell->setSelectionStyle(ui::TableViewCell::SelectionStyle::None);
    // Cells are reused, so the review, delegate and line flag are all set again for each row.
    cell->setData(_commentArr.at(ip.row));
    cell->setCommentDelegate(this);
    // The line separates neighbours, so the last row has none: with three reviews, rows 0 and 1
    // carry it.
    cell->setIsNeedLine(ip.row + 1 < _commentArr.size());
    return cell;
}

double BaseCommentListViewController::heightForRowAtIndexPath(
    ui::TableView *, const ui::IndexPath &ip)
{
    // The cell sizes its content with this same function, so the row and the review inside it come
    // out equally high.
    return BaseCommentListTableViewCell::heightWithData(_commentArr.at(ip.row));
}

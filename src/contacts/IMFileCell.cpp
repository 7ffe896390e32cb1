/*
 * Shows a group file row and passes taps and swipes back to its IMFileCellMode. The constructor
 * builds the views once; setMyCellMode refills them from the row's state, and the model calls it
 * again whenever that state changes. Progress takes a shorter path: the row's progressChanged
 * signal moves the bar without a rebinding. Whether the delete area is open is kept in the row, so
 * a reused cell shows it as the row left it.
 */
#include "contacts/IMFileCell.h"

#include "contacts/IMFileCellMode.h"
#include "contacts/IMProgressView.h"

#include "im/core/GroupDetail.h"
#include "ui/Animation.h"
#include "ui/Button.h"
#include "ui/Font.h"
#include "ui/Gesture.h"
#include "ui/Image.h"
#include "ui/ImageView.h"
#include "ui/Label.h"
#include "ui/Screen.h"

#include <QHash>

namespace {

constexpr double kFileCellHeight = IMFileCellMode::kCellHeight;

ui::Label *imFileCellLabel(
    const ui::Rect &frame, ui::View *parent, double size, const char *color, bool centred)
{
    auto *label = new ui::Label(frame, parent);
    label->setFont(ui::Font::system(size));
    label->setTextColor(ui::Color::hex(QString::fromLatin1(color)));
    label->setTextAlignment(centred ? ui::TextAlignment::Center : ui::TextAlignment::Left);
    label->setBackgroundColor(ui::Color::clear());
    return label;
}

}  // namespace

IMFileCell::IMFileCell(const QString &reuseIdentifier)
    : BaseModeCell(Style::Default, reuseIdentifier)
{
    const double w = ui::Screen::size().width();
    setSelectionStyle(SelectionStyle::None);
    contentView()->setBackgroundColor(ui::Color::whiteColor());

    // One strip, wider than the screen by kDeleteWidth, holds the content at x 0 and the delete
    // area at x w. The delete area therefore lies past the right edge until the strip moves to
    // -kDeleteWidth.
    _fileCellView = new ui::View(ui::Rect(0, 0, w + kDeleteWidth, kFileCellHeight), contentView());
    _fileCellView->setBackgroundColor(ui::Color::clear());
    _fileContentView = new ui::View(ui::Rect(0, 0, w, kFileCellHeight), _fileCellView);
    _fileContentView->setBackgroundColor(ui::Color::clear());

    _flagImageView = new ui::ImageView(ui::Image(), _fileContentView);
    _flagImageView->setFrame(ui::Rect(10, 15, 60, 60));
    // The three text lines end 10 points before the operation box: on a 375-point screen they span
    // 80 to 295 and the box starts at 305.
    _fileNameLable
        = imFileCellLabel(ui::Rect(80, 15, w - 160, 20), _fileContentView, 14, "#3c3d3d", false);
    _descriptionLable
        = imFileCellLabel(ui::Rect(80, 35, w - 160, 20), _fileContentView, 12, "#6d6e6e", false);
    _creatDateLable
        = imFileCellLabel(ui::Rect(80, 55, w - 160, 20), _fileContentView, 12, "#9d9e9e", false);

    _operationView = new IMUIView(ui::Rect(w - 70, 30, 60, 30), _fileContentView);
    _operationView->setBackgroundColor(ui::Color::clear());
    _operationView->setCornerRadius(2);
    _operationView->setBorderWidth(0.5);
    _operationView->setBorderColor(ui::Color::hex(QStringLiteral("#9d9e9e")));
    // A tap on the box comes back through userHitView.
    _operationView->setDelegate(this);
    _operationL = imFileCellLabel(ui::Rect(0, 7, 60, 15), _operationView, 14, "#3c3d3d", true);
    // Shares the operation box's place on the right. setMyCellMode shows one of the two, and the
    // bar fits under this text.
    _operationTip
        = imFileCellLabel(ui::Rect(w - 70, 35, 60, 15), _fileContentView, 14, "#6d6e6e", true);
    _progressView = new IMProgressView(ui::Rect(w - 70, 58, 60, 2), _fileContentView);

    auto *separator = new ui::View(ui::Rect(15, 89, w - 15, 0.5), _fileContentView);
    separator->setBackgroundColor(ui::Color::hex(QStringLiteral("#dcddde")));

    _deleteView = new ui::View(ui::Rect(w, 0, kDeleteWidth, kFileCellHeight), _fileCellView);
    _deleteView->setBackgroundColor(ui::Color::hex(QStringLiteral("#f95e5e")));
    _deleteBtn = new ui::Button(ui::Button::Type::Custom, _deleteView);
    _deleteBtn->setFrame(ui::Rect(5, 30, 80, 30));
    _deleteBtn->setBackgroundColor(ui::Color::clear());
    _deleteBtn->setTitle(QStringLiteral("删除"));
    _deleteBtn->setTitleColor(ui::Color::whiteColor());
    _deleteBtn->addTarget(
        this, [this](ui::Control *) { deleteAction(); }, ui::Control::kTouchUpInside);

    // One recognizer for each direction; both end in handleSwipeFrom, which tells them apart by
    // their direction.
    for (int direction : {ui::SwipeGesture::kLeft, ui::SwipeGesture::kRight}) {
        auto *swipe = new ui::SwipeGesture(this);
        swipe->setDirection(direction);
        swipe->addTarget(this, [this](ui::GestureRecognizer *g) { handleSwipeFrom(g); });
        addGestureRecognizer(swipe);
    }
}

IMFileCell::~IMFileCell() = default;

// Null while no row is bound or when the row is of another kind, so callers test it before use.
std::shared_ptr<IMFileCellMode> IMFileCell::fileMode() const
{
    return std::dynamic_pointer_cast<IMFileCellMode>(cellMode());
}

void IMFileCell::setMyCellMode(const BaseCellModePtr &mode)
{
    BaseModeCell::setMyCellMode(mode);
    // Cuts the link to the row shown before; otherwise its transfer would go on moving the bar of
    // a reused cell. Rebinding the same row would also add a second connection.
    disconnect(_progressConnection);
    const std::shared_ptr<IMFileCellMode> row = fileMode();
    if (!row)
        return;
    _progressConnection = connect(row.get(), &IMFileCellMode::progressChanged, this,
        [this](double progress) { setProgressViewValue(progress); });
    // Sets the strip at once, without the animation of slide, because a row scrolled back in
    // should appear as it was left.
    const bool open = row->ifCanEidtmenu() && row->ifShowMenu();
    _fileCellView->setFrame(
        ui::Rect(open ? -kDeleteWidth : 0, 0, _fileCellView->width(), _fileCellView->height()));

    // Not a plain read: the first call for a new row works out its state and can start its upload.
    const int state = row->getModeType();
    // Nothing to show: the local copy of the upload is gone, or the row has neither a group file
    // nor upload info.
    if (state == IMFileCellMode::kNew || state == IMFileCellMode::kMissingCopy) {
        _fileContentView->setHidden(true);
        return;
    }
    _fileContentView->setHidden(false);
    _flagImageView->setImage(ui::Image::named(getFlagImage()));
    // Relies on the numeric order of the states: from kOnServer up the texts come from the group
    // file, below it from the upload info, which also steps in when the group file is null.
    const bool server = state >= IMFileCellMode::kOnServer;
    if (server && row->groupFile()) {
        _fileNameLable->setText(row->groupFile()->filename);
        _descriptionLable->setText(row->groupFile()->info);
        _creatDateLable->setText(row->groupFile()->create_time);
    } else if (row->info()) {
        _fileNameLable->setText(row->info()->fileName);
        _descriptionLable->setText(row->info()->info());
        _creatDateLable->setText(row->info()->createDate);
    }
    // The two tables share no state. One listed here shows the box with its action; the others
    // show the plain text from tips. For kDownloading the box is hidden, the text reads 下载中 and
    // the bar is visible.
    static const QHash<int, QString> buttons
        = {{IMFileCellMode::kUploadFailed, QStringLiteral("上传")},
            {IMFileCellMode::kOnServer, QStringLiteral("下载")},
            {IMFileCellMode::kDownloadFailed, QStringLiteral("下载")},
            {IMFileCellMode::kKept, QStringLiteral("查看")}};
    static const QHash<int, QString> tips
        = {{IMFileCellMode::kUploadWaiting, QStringLiteral("等待")},
            {IMFileCellMode::kUploading, QStringLiteral("上传中")},
            {IMFileCellMode::kAdding, QStringLiteral("添加中")},
            {IMFileCellMode::kDownloadWaiting, QStringLiteral("等待")},
            {IMFileCellMode::kDownloading, QStringLiteral("下载中")}};
    const bool button = buttons.contains(state);
    _operationView->setHidden(!button);
    _operationL->setText(buttons.value(state));
    _operationTip->setHidden(button);
    _operationTip->setText(tips.value(state));
    const bool bar = state == IMFileCellMode::kUploading || state == IMFileCellMode::kDownloading;
    _progressView->setHidden(!bar);
    // Clears the value left by the previous row or state; the next progressChanged sets the real
    // one.
    setProgressViewValue(0);
}

void IMFileCell::setProgressViewValue(double value)
{
    _progressView->setProgressValue(value);
}

QString IMFileCell::flagImageName(const QString &type)
{
    static const QHash<QString, QString> icons = {
        {QStringLiteral("jpg"), QStringLiteral("ic_file_img")},
        {QStringLiteral("jpeg"), QStringLiteral("ic_file_img")},
        {QStringLiteral("png"), QStringLiteral("ic_file_img")},
        {QStringLiteral("excel"), QStringLiteral("ic_file_excel")},
        {QStringLiteral("xls"), QStringLiteral("ic_file_excel")},
        {QStringLiteral("xlsx"), QStringLiteral("ic_file_excel")},
        {QStringLiteral("pdf"), QStringLiteral("ic_file_pdf")},
        {QStringLiteral("txt"), QStringLiteral("ic_file_txt")},
        {QStringLiteral("pptx"), QStringLiteral("ic_file_ppt")},
        {QStringLiteral("ppt"), QStringLiteral("ic_file_ppt")},
        {QStringLiteral("doc"), QStringLiteral("ic_file_word")},
        {QStringLiteral("docx"), QStringLiteral("ic_file_word")},
    };
    // "JPG" becomes "jpg" and gives ic_file_img; an empty or unlisted type falls back to
    // ic_file_unknow.
    return icons.value(type.toLower(), QStringLiteral("ic_file_unknow"));
}

QString IMFileCell::getFlagImage() const
{
    const std::shared_ptr<IMFileCellMode> row = fileMode();
    // The group file decides whenever there is one, whatever the state. For an upload the
    // attachment string serves as the type.
    if (row && row->groupFile())
        return flagImageName(row->groupFile()->file_type);
    if (row && row->info())
        return flagImageName(row->info()->attachment);
    return flagImageName(QString());
}

void IMFileCell::handleSwipeFrom(ui::GestureRecognizer *recognizer)
{
    auto *swipe = qobject_cast<ui::SwipeGesture *>(recognizer);
    const std::shared_ptr<IMFileCellMode> row = fileMode();
    // A row whose menu may not be opened ignores both directions.
    if (!swipe || !row || !row->ifCanEidtmenu())
        return;
    if (swipe->direction() == ui::SwipeGesture::kLeft) {
        // Stored in the row before the slide, so a rebinding puts the strip in the same place.
        row->setIfShowMenu(true);
        slide(true);
    } else if (swipe->direction() == ui::SwipeGesture::kRight) {
        row->setIfShowMenu(false);
        slide(false);
    }
}

void IMFileCell::slide(bool open)
{
    // The animation block holds a QPointer, so it does nothing if the view is gone when it runs.
    QPointer<ui::View> view = _fileCellView;
    ui::animate(this, kSlideSeconds, [view, open] {
        if (view)
            view->setFrame(ui::Rect(open ? -kDeleteWidth : 0, 0, view->width(), view->height()));
    });
}

void IMFileCell::userHitView(IMUIView *)
{
    operationAction();
}

void IMFileCell::operationAction()
{
    // The cell makes no choice here: the model decides from its state whether the tap previews,
    // downloads or uploads again.
    if (const std::shared_ptr<IMFileCellMode> row = fileMode())
        row->userCilckOperationBtn();
}

void IMFileCell::deleteAction()
{
    // Leaves the strip where it is and the row in place; the model hands the request on.
    if (const std::shared_ptr<IMFileCellMode> row = fileMode())
        row->userCilckDeleteBtn();
}

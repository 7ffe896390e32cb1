/*
 * Builds a dimmed notice whose table lists the server's rows between a fixed header and a footer
 * with two buttons. Construction registers the view, lays out the panel and sends the request; the
 * reply fills _array and _url and reloads the table, which picks a text or QR cell for each row.
 * Text cells and row heights share one font choice and one measuring helper, so the space reserved
 * fits the text drawn. show() attaches the view on a later turn of the main queue, and close()
 * detaches it and schedules its deletion.
 */
#include "home/ZQOfflineHomeNoticeView.h"

#include "api/APIInstitutionWrapper.h"
#include "framework/AsynImageView.h"
#include "framework/BaseViewController.h"
#include "framework/UIColorQMConstant.h"
#include "sys/Dispatch.h"
#include "sys/UserDefaults.h"
#include "ui/Button.h"
#include "ui/Font.h"
#include "ui/Image.h"
#include "ui/Label.h"
#include "ui/ProgressHud.h"
#include "ui/Screen.h"
#include "ui/Text.h"
#include "ui/Window.h"

#include <QList>

#include <cfloat>
#include <cmath>

namespace {

// Side margin used both when a row is measured and when it is laid out; the two must stay equal or
// text wraps differently from its measured height.
constexpr double kInset = 15;
constexpr double kQRSide = 120;

// Holds QPointers, so an entry whose notice has been destroyed reads as null instead of dangling.
QList<QPointer<ZQOfflineHomeNoticeView>> &noticeRegistry()
{
    static QList<QPointer<ZQOfflineHomeNoticeView>> notices;
    return notices;
}

// Shared by updateInfo() and heightWithDic(), so a font change reaches the drawn text and the
// measured height together.
ui::Font noticeRowFont(bool heading)
{
    return heading ? ui::Font::bold(15) : ui::Font::system(14);
}

}  // namespace

ZQOfflineHomeNoticeViewCell::ZQOfflineHomeNoticeViewCell(const QString &reuseIdentifier)
    : ui::TableViewCell(Style::Default, reuseIdentifier)
{
    setSelectionStyle(SelectionStyle::None);
    _content = new ui::Label(ui::Rect(), contentView());
    // Zero means no line limit, which the full wrapped height set in layoutSubviews() depends on.
    _content->setNumberOfLines(0);
}

// Refreshes font, colour and text at once, so a reused cell keeps nothing of its former row.
void ZQOfflineHomeNoticeViewCell::setDic(const sys::DictionaryPtr &dic)
{
    _dic = dic;
    updateInfo();
}

void ZQOfflineHomeNoticeViewCell::updateInfo()
{
    const sys::Value row(_dic);
    const bool heading = row["title"].toBool();
    _content->setFont(noticeRowFont(heading));
    _content->setTextColor(
        ui::Color::hex(heading ? QStringLiteral("#000000") : QStringLiteral("#3D3D3E")));
    // The key "cotent" is also read in heightWithDic() and in the table callbacks; all of them
    // need the same spelling.
    _content->setText(row["cotent"].toString(QString("")));
    // The new text and font may need another height, and the label's frame is worked out only in
    // layoutSubviews().
    setNeedsLayout();
}

// Finds a row's height without creating a cell. With a 315-wide panel the text gets 315 - 30 =
// 285; if it measures 33.4 high, heightWithstring() returns 35, and the top gap of 10 makes 45.
double ZQOfflineHomeNoticeViewCell::heightWithDic(const sys::DictionaryPtr &dic)
{
    const sys::Value row(dic);
    const ui::Size panel = ZQOfflineHomeNoticeView::panelSize();
    return ZQOfflineHomeNoticeView::heightWithstring(row["cotent"].toString(QString("")),
               noticeRowFont(row["title"].toBool()), ui::Size(panel.width() - 2 * kInset, FLT_MAX))
        + 10;
}

void ZQOfflineHomeNoticeViewCell::layoutSubviews()
{
    ui::TableViewCell::layoutSubviews();
    // Stops the width going negative while the content view is still narrow: 20 - 30 would be -10
    // and becomes 0.
    const double width = std::max(0.0, contentView()->width() - 2 * kInset);
    const double height = ZQOfflineHomeNoticeView::heightWithstring(
        _content->text(), _content->font(), ui::Size(width, FLT_MAX));
    // The top offset of 10 is the 10 that heightWithDic() adds.
    _content->setFrame(ui::Rect(kInset, 10, width, height));
}

ZQOfflineHomeQRImageViewCell::ZQOfflineHomeQRImageViewCell(const QString &reuseIdentifier)
    : ui::TableViewCell(Style::Default, reuseIdentifier)
{
    setSelectionStyle(SelectionStyle::None);
    // The x of 0 is provisional; layoutSubviews() centres the picture once the cell's width is
    // known.
    _QRView = new AsynImageView(ui::Rect(0, 10, kQRSide, kQRSide), contentView());
    _QRView->setBackgroundColor(ui::Color::whiteColor());
    _QRView->setContentMode(ui::View::ContentMode::AspectFit);
    _content = new ui::Label(ui::Rect(), contentView());
    _content->setText(kCaption);
    _content->setTextAlignment(ui::TextAlignment::Center);
    _content->setFont(ui::Font::system(12));
    _content->setTextColor(UIColorQMConstant::zq_gray_500());
}

void ZQOfflineHomeQRImageViewCell::setQRViewURL(const QString &url)
{
    _QRViewURL = url;
    _QRView->setImageWithURL(QUrl(url));
}

void ZQOfflineHomeQRImageViewCell::layoutSubviews()
{
    ui::TableViewCell::layoutSubviews();
    const double width = contentView()->width();
    _QRView->setFrame(ui::Rect((width - kQRSide) / 2, 10, kQRSide, kQRSide));
    // The caption starts at 10 + 120 + 10 = 140 and is 15 high, ending at 155, which is kHeight.
    // Change these numbers together.
    _content->setFrame(ui::Rect(0, 10 + kQRSide + 10, width, 15));
}

ui::Size ZQOfflineHomeNoticeView::panelSize()
{
    // Taken once: later notices keep the size of the screen the program started with.
    static const ui::Size size = [] {
        // A 375 by 667 screen gives a 315 by 547 panel.
        const ui::Size screen = ui::Screen::size();
        return ui::Size(screen.width() - 60, screen.height() - 120);
    }();
    return size;
}

// Adds 1 before rounding up: 33.4 gives 35, and empty text gives 1, not 0.
double ZQOfflineHomeNoticeView::heightWithstring(
    const QString &text, const ui::Font &font, const ui::Size &size)
{
    const ui::Size bounding = ui::boundingSize(text, font, size,
        ui::kUsesLineFragmentOrigin | ui::kUsesFontLeading | ui::kTruncatesLastVisibleLine);
    // No text has no height (the measure would give it one empty line).
    return std::ceil((text.isEmpty() ? 0 : bounding.height()) + 1);
}

QString ZQOfflineHomeNoticeView::bodyText()
{
    const QString separator = QStringLiteral("\n      ");
    return QStringList{QStringLiteral("亲爱的用户，"), QStringLiteral("您好！"),
        QStringLiteral(
            "移动互联网时代，线上教育突飞猛进，微信已成为学生家长的聚集地。去年开始，不断收到老师"
            "和机构的反馈，希望Orbilo紧跟时代步伐，降低产品的使用门槛，提高易用性和稳定性，便捷触达"
            "学生和家长。经过前期调研准备，我们推出了基于微信场景的新产品----"
            "Lumen。即日起开放测试，"
            "目前已包含如下功能：")}
        .join(separator);
}

// Returns before the notice is on screen, so showing() leaves it out until the queued block has
// run. The view gets no parent here; close() schedules its deletion.
ZQOfflineHomeNoticeView *ZQOfflineHomeNoticeView::show()
{
    auto *notice = new ZQOfflineHomeNoticeView(ui::Screen::bounds());
    QPointer<ZQOfflineHomeNoticeView> weak(notice);
    // The block holds a weak pointer and does nothing if the notice is destroyed before its turn
    // comes.
    sys::dispatchMain(notice, [weak] {
        if (weak)
            weak->showInView(nullptr);
    });
    return notice;
}

QList<ZQOfflineHomeNoticeView *> ZQOfflineHomeNoticeView::showing()
{
    QList<ZQOfflineHomeNoticeView *> list;
    for (const QPointer<ZQOfflineHomeNoticeView> &notice : noticeRegistry()) {
        // Skips destroyed notices, those not yet attached, and closed ones still waiting for
        // deletion.
        if (notice && notice->superview())
            list.append(notice);
    }
    return list;
}

ZQOfflineHomeNoticeView::ZQOfflineHomeNoticeView(const ui::Rect &frame) : ui::View(frame)
{
    noticeRegistry().append(this);
    setBackgroundColor(ui::Color::hex(QStringLiteral("#000000")).withAlpha(0.6));
    // Also sends the server request, so merely constructing a notice starts network traffic.
    setUpView();
}

ZQOfflineHomeNoticeView::~ZQOfflineHomeNoticeView()
{
    // Two passes are needed. The first drops entries already null; this notice's own entry is not
    // null yet, because QPointers are cleared by the base destructors, which run after this body,
    // so the second removes it by address.
    noticeRegistry().removeAll(QPointer<ZQOfflineHomeNoticeView>());
    noticeRegistry().removeAll(this);
}

// Creates the window on first use and shows it straight away, so even a call meant only to read it
// puts a window on screen. Later calls return the same window while it exists.
ui::Window *ZQOfflineHomeNoticeView::cusWindow()
{
    if (!_cusWindow) {
        _cusWindow = new ui::Window(ui::Screen::bounds());
        auto *root = new BaseViewController(_cusWindow);
        _cusWindow->setRootViewController(root, root->view());
        // One level below alerts, so an alert can still appear over the notice.
        _cusWindow->setWindowLevel(ui::Window::kLevelAlert - 1);
        _cusWindow->makeKeyAndVisible();
    }
    return _cusWindow;
}

// With a null view the notice goes into its own window. With a given view no window is created
// here, and close() then has only the notice itself to remove.
void ZQOfflineHomeNoticeView::showInView(ui::View *view)
{
    ui::View *host = view ? view : cusWindow();
    host->addSubview(this);
    // Fills the host, whatever frame the constructor was given; the panel's flexible margins
    // absorb the difference.
    setFrame(host->bounds());
}

void ZQOfflineHomeNoticeView::setUpView()
{
    const ui::Size panel = panelSize();
    // Centred in the current frame: in 375 by 667, a 315 by 547 panel starts at (30, 60).
    _backGroundView
        = new ui::View(ui::Rect((width() - panel.width()) / 2, (height() - panel.height()) / 2,
                           panel.width(), panel.height()),
            this);
    _backGroundView->setBackgroundColor(ui::Color::clear());
    _backGroundView->setCornerRadius(5);
    _backGroundView->setClipsToBounds(true);
    // With all four margins flexible, the panel keeps its size and stays centred when the notice
    // is resized.
    _backGroundView->setAutoresizingMask(ui::View::kFlexibleLeftMargin
        | ui::View::kFlexibleRightMargin | ui::View::kFlexibleTopMargin
        | ui::View::kFlexibleBottomMargin);

    _tableView = new ui::TableView(ui::Rect(0, 0, panel.width(), panel.height()),
        ui::TableView::Style::Grouped, _backGroundView);
    _tableView->setSeparatorStyle(ui::TableView::SeparatorStyle::None);
    _tableView->setBackgroundColor(ui::Color::whiteColor());
    _tableView->setEstimatedRowHeight(100);
    _headerView = makeHeader(panel.width());
    _footViewView = makeFooter(panel.width());
    _tableView->setTableHeaderView(_headerView);
    _tableView->setTableFooterView(_footViewView);
    _tableView->setDataSource(this);
    _tableView->setDelegate(this);
    // Comes last because the reply handler reloads _tableView. Until a reply arrives the table has
    // no rows, only header and footer.
    requestServer();
}

ui::View *ZQOfflineHomeNoticeView::makeHeader(double width)
{
    const double textWidth = width - 2 * kInset;
    const ui::Font titleFont = ui::Font::system(17);
    const ui::Font bodyFont = ui::Font::system(14);
    // Caps the title at two lines, matching setNumberOfLines(2) below. With a line height of 20.3
    // the cap is ceil(41.6) = 42.
    const double titleHeight
        = std::min(heightWithstring(kTitle, titleFont, ui::Size(textWidth, FLT_MAX)),
            std::ceil(titleFont.lineHeight() * 2 + 1));
    const double bodyHeight = heightWithstring(bodyText(), bodyFont, ui::Size(textWidth, FLT_MAX));
    // The body starts at 18 + title + 15, so this height leaves 7 beneath it. For a title of 42
    // and a body of 120 the header is 202 high and the body runs from 75 to 195.
    auto *header = new ui::View(ui::Rect(0, 0, width, titleHeight + 20 + 15 + bodyHeight + 5));
    _title = new ui::Label(ui::Rect(kInset, 18, textWidth, titleHeight), header);
    _title->setText(kTitle);
    _title->setTextColor(ui::Color::hex(QStringLiteral("#FF5850")));
    _title->setFont(titleFont);
    _title->setNumberOfLines(2);
    _title->setTextAlignment(ui::TextAlignment::Center);
    auto *body
        = new ui::Label(ui::Rect(kInset, 18 + titleHeight + 15, textWidth, bodyHeight), header);
    body->setTextColor(ui::Color::hex(QStringLiteral("#3D3D3E")));
    body->setFont(bodyFont);
    body->setNumberOfLines(0);
    body->setText(bodyText());
    return header;
}

ui::View *ZQOfflineHomeNoticeView::makeFooter(double width)
{
    auto *footer = new ui::View(ui::Rect(0, 0, width, kFooterHeight));
    _noticeBtn = new ui::Button(ui::Button::Type::Custom, footer);
    _noticeBtn->setTitle(kNoticeTitle);
    _noticeBtn->setTitleColor(ui::Color::hex(QStringLiteral("#9D9D9D")));
    _noticeBtn->titleLabel()->setFont(ui::Font::system(14));
    _noticeBtn->setImage(ui::Image::named(QStringLiteral("ic_offline_unselected")));
    _noticeBtn->setImage(
        ui::Image::named(QStringLiteral("ic_offline_selected")), ui::Control::kSelected);
    // The extra 20 leaves room for the button's image next to the text.
    const double noticeWidth = ui::lineWidth(kNoticeTitle, ui::Font::system(14)) + 20;
    _noticeBtn->setFrame(ui::Rect(kInset, 10, noticeWidth, 20));
    // Both button handlers capture this weak pointer instead of the raw one, and do nothing once
    // the notice is gone.
    QPointer<ZQOfflineHomeNoticeView> self(this);
    _noticeBtn->addTarget(
        this,
        [self](ui::Control *) {
            if (self)
                self->noticeSelect();
        },
        ui::Control::kTouchUpInside);

    const ui::Font signatureFont = ui::Font::system(14);
    const double dateWidth = ui::lineWidth(kDate, signatureFont);
    const double lineHeight = std::ceil(signatureFont.lineHeight());
    // Placed before the signature and the button, since both take their position from the date's
    // frame.
    auto *date = new ui::Label(
        ui::Rect(width - kInset - dateWidth, 10 + lineHeight + 10, dateWidth, lineHeight), footer);
    date->setText(kDate);
    date->setFont(signatureFont);
    date->setTextColor(UIColorQMConstant::zq_gray_500());
    date->setTextAlignment(ui::TextAlignment::Right);
    const double signatureWidth = ui::lineWidth(kSignature, signatureFont);
    // Centred over the date, not aligned to the margin. In a 315-wide footer a 90-wide date starts
    // at 210 with its centre at 255, so a 60-wide signature starts at 225.
    auto *signature = new ui::Label(
        ui::Rect(date->frame().center().x() - signatureWidth / 2, 10, signatureWidth, lineHeight),
        footer);
    signature->setText(kSignature);
    signature->setFont(signatureFont);
    signature->setTextColor(UIColorQMConstant::zq_gray_500());
    signature->setTextAlignment(ui::TextAlignment::Center);

    _sureBtn = new ui::Button(ui::Button::Type::Custom, footer);
    // With a line height of 17 the date ends at 54, so the button spans 74 to 113 and leaves 27 of
    // the footer's 140 below it.
    _sureBtn->setFrame(ui::Rect((width - 75) / 2, date->frame().bottom() + 20, 75, 39));
    _sureBtn->setTitle(kSureTitle);
    _sureBtn->setBackgroundColor(UIColorQMConstant::zq_orange());
    _sureBtn->setTitleColor(ui::Color::whiteColor());
    _sureBtn->titleLabel()->setFont(ui::Font::system(14));
    _sureBtn->addTarget(
        this,
        [self](ui::Control *) {
            if (self)
                self->sureAction();
        },
        ui::Control::kTouchUpInside);
    return footer;
}

// Covers the notice with a progress display that both outcomes take down. The reply may come after
// the notice has been destroyed, so each handler tests the weak pointer first.
void ZQOfflineHomeNoticeView::requestServer()
{
    ui::ProgressHud::showHudAddedTo(this, true);
    QPointer<ZQOfflineHomeNoticeView> self(this);
    APIInstitutionWrapper::netWorkOfflineInfoSuccess(
        [self](const HTTPRequestPtr &, const sys::Value &data) {
            if (!self)
                return;
            ui::ProgressHud::hideHudForView(self, true);
            self->_array = data["itemList"].array();
            // Stored before the reload, because QR cells read _url as they are built.
            self->_url = data["qrcode"].toString();
            self->_tableView->reloadData();
        },
        [self](const HTTPRequestPtr &, const sys::Error &) {
            // A failure leaves _array unset: the notice shows its fixed heading and footer, and
            // can still be closed.
            if (self)
                ui::ProgressHud::hideHudForView(self, true);
        },
        this);
}

// Flips the box, then stores the new state, so a second tap writes false again. Nothing is left to
// save when the notice closes.
void ZQOfflineHomeNoticeView::noticeSelect()
{
    _noticeBtn->setSelected(!_noticeBtn->isSelected());
    sys::UserDefaults::standard().setBool(_noticeBtn->isSelected(), kShowKey);
}

void ZQOfflineHomeNoticeView::sureAction()
{
    close();
}

// Uses deleteLater() instead of delete because the call comes from the handler of a button inside
// this view, which must outlive its own click. The window is touched only if one was created.
void ZQOfflineHomeNoticeView::close()
{
    if (_cusWindow) {
        _cusWindow->setRootViewController(nullptr);
        _cusWindow->setHidden(true);
        _cusWindow->deleteLater();
    }
    // Detaches at once, so showing() stops listing the notice before its deletion takes place.
    removeFromSuperview();
    deleteLater();
}

// Gives null when there is no array. The index is not checked here; it must stay below the count
// that numberOfRowsInSection() reports.
sys::DictionaryPtr ZQOfflineHomeNoticeView::rowAt(int row) const
{
    return _array ? _array->at(row).dictionary() : nullptr;
}

int ZQOfflineHomeNoticeView::numberOfRowsInSection(ui::TableView *, int)
{
    return _array ? int(_array->count()) : 0;
}

ui::TableViewCell *ZQOfflineHomeNoticeView::cellForRowAtIndexPath(
    ui::TableView *table, const ui::IndexPath &ip)
{
    const sys::DictionaryPtr row = rowAt(ip.row);
    // A row whose "cotent" equals kQRCodeRow is a QR row. heightForRowAtIndexPath() makes the same
    // test, and the two must agree or a cell gets the other kind's height.
    if (sys::Value(row)["cotent"].toString() == kQRCodeRow) {
        auto *cell
            = qobject_cast<ZQOfflineHomeQRImageViewCell *>(table->dequeueReusableCellWithIdentifier(
                ZQOfflineHomeQRImageViewCell::kReuseIdentifier));
        // Null covers both cases, no cell to reuse and a cell of another class, since qobject_cast
        // returns null for either.
        if (!cell)
            cell = new ZQOfflineHomeQRImageViewCell;
        // The row itself carries only the marker; the address comes from the reply's top level, so
        // every QR row shows the same picture.
        cell->setQRViewURL(_url);
        return cell;
    }
    auto *cell = qobject_cast<ZQOfflineHomeNoticeViewCell *>(
        table->dequeueReusableCellWithIdentifier(ZQOfflineHomeNoticeViewCell::kReuseIdentifier));
    if (!cell)
        cell = new ZQOfflineHomeNoticeViewCell;
    cell->setDic(row);
    return cell;
}

// QR rows have a fixed height, while text rows are measured from their content on each call.
double ZQOfflineHomeNoticeView::heightForRowAtIndexPath(ui::TableView *, const ui::IndexPath &ip)
{
    const sys::DictionaryPtr row = rowAt(ip.row);
    if (sys::Value(row)["cotent"].toString() == kQRCodeRow)
        return ZQOfflineHomeQRImageViewCell::kHeight;
    return ZQOfflineHomeNoticeViewCell::heightWithDic(row);
}

/*
 * Lists samples in a plain table that fills the screen and runs a row's callback when it is
 * tapped. The rows live in _items, which setItems may fill before or after the view loads; a list
 * still empty at load time gives way to the built-in samples. The table asks this object for
 * counts, cells and heights and hands taps back to it. The built-in callbacks report through
 * showResult while the screen exists.
 */
#include "kit/ZQCKDemoViewController.h"

#include "kit/NUVO_Kit_iOS.h"
#include "kit/UIColorZQCKHSV.h"
#include "kit/UIColorZQCKUtil.h"
#include "kit/ZQCKUIApperance.h"

#include "ui/AlertView.h"
#include "ui/Label.h"
#include "ui/TableViewCell.h"
#include "ui/View.h"

namespace {

const char *const kZQCKDemoCellId = "ZQCKDemoCell";

// Scales each component from 0..1 to 0..255 and rounds it: components 0, 0.8 and 1 read "RGB
// 0,204,255".
QString zqckDemoRgbText(const ui::Color &c)
{
    return QStringLiteral("RGB %1,%2,%3")
        .arg(qRound(c.r() * 255))
        .arg(qRound(c.g() * 255))
        .arg(qRound(c.b() * 255));
}

}  // namespace

ZQCKDemoViewController::ZQCKDemoViewController(QObject *parent) : ZQCKBaseViewController(parent) { }

void ZQCKDemoViewController::viewDidLoad()
{
    ZQCKBaseViewController::viewDidLoad();
    setTitle(QStringLiteral("UI Kit 示例"));
    _tableView = new ui::TableView(view()->bounds(), ui::TableView::Style::Plain, view());
    _tableView->setAutoresizingMask(ui::View::kFlexibleWidth | ui::View::kFlexibleHeight);
    _tableView->setDataSource(this);
    _tableView->setDelegate(this);
    if (_items.isEmpty())
        _items = defaultItems();
    _tableView->reloadData();
}

QList<ZQCKDemoItem> ZQCKDemoViewController::defaultItems()
{
    // Copies of the callbacks can outlive the screen, through items() for one, so they capture a
    // guarded pointer that turns null rather than a bare `this`.
    QPointer<ZQCKDemoViewController> self = this;
    return {
        {QStringLiteral("十六进制颜色"), QStringLiteral("zqck_colorWithHexString: #00ccff"),
            [self] {
                if (self)
                    self->showResult(zqckDemoRgbText(
                        UIColorZQCKUtil::zqck_colorWithHexString(QStringLiteral("#00ccff"))));
            }},
        {QStringLiteral("高亮颜色"), QStringLiteral("主题色的高亮色 zqck_highlight"),
            [self] {
                if (self)
                    self->showResult(zqckDemoRgbText(UIColorZQCKHSV::zqck_highlight(
                        ZQCKUIApperance::sharedInstance()->tintColor())));
            }},
        {QStringLiteral("清理图片缓存"), QStringLiteral("clearCacheWithSuccess:"),
            [self] {
                // Clearing starts even when the screen is gone; the pointer is tested inside the
                // success callback, so a late one shows no alert.
                NUVO_Kit_iOS::clearCacheWithSuccess([self] {
                    if (self)
                        self->showResult(QStringLiteral("图片缓存已清理"));
                });
            }},
    };
}

void ZQCKDemoViewController::setItems(const QList<ZQCKDemoItem> &items)
{
    _items = items;
    // Before the view loads there is no table; viewDidLoad then shows the stored list.
    if (_tableView)
        _tableView->reloadData();
}

void ZQCKDemoViewController::showResult(const QString &text)
{
    ui::AlertView::show(QStringLiteral("结果"), text, QStringLiteral("确定"), {}, this, nullptr);
}

int ZQCKDemoViewController::numberOfRowsInSection(ui::TableView *, int section)
{
    return section == 0 ? int(_items.size()) : 0;
}

ui::TableViewCell *ZQCKDemoViewController::cellForRowAtIndexPath(
    ui::TableView *table, const ui::IndexPath &ip)
{
    const QString id = QString::fromLatin1(kZQCKDemoCellId);
    ui::TableViewCell *cell = table->dequeueReusableCellWithIdentifier(id);
    if (!cell)
        cell = new ui::TableViewCell(ui::TableViewCell::Style::Subtitle, id);
    // A row outside the list yields an empty item. Both labels are set each time, since a reused
    // cell still holds another row's texts.
    const ZQCKDemoItem item = _items.value(ip.row);
    cell->textLabel()->setText(item.name);
    cell->detailTextLabel()->setText(item.desc);
    return cell;
}

double ZQCKDemoViewController::heightForRowAtIndexPath(ui::TableView *, const ui::IndexPath &)
{
    return kRowHeight;
}

void ZQCKDemoViewController::didSelectRowAtIndexPath(ui::TableView *table, const ui::IndexPath &ip)
{
    table->deselectRowAtIndexPath(ip, true);
    if (ip.row < 0 || ip.row >= _items.size())
        return;
    // A copy: the callback may replace the list.
    const std::function<void()> block = _items.at(ip.row).block;
    if (block)
        block();
}

/*
 * Feeds a two-section result table from an Outcome, whose function pointers supply the parts that
 * vary. They are called without a null check, so a subclass must set all four, and three of them
 * receive the model by reference, so the model must exist too. fillResultCell serves both the
 * visible cell and the private sizing cell, which keeps the measured height and the shown content
 * from drifting apart.
 */
#include "pay/screens/ZQPPayResultViewController.h"

#include "kit/UIColorZQCKUtil.h"
#include "pay/core/ZQPPayResultModel.h"
#include "pay/screens/UIImagezqp.h"
#include "pay/screens/UIViewControllerzqp.h"
#include "pay/screens/ZQPKeyboardTableView.h"
#include "pay/screens/ZQPPayResultTableViewCell.h"
#include "pay/screens/ZQPUIApperance.h"

#include "ui/Control.h"

#include <QPointer>

namespace {

const QString kResultCellId = QStringLiteral("resultCell");
const QString kDetailCellId = QStringLiteral("detailCell");
constexpr double kDetailRowHeight = 44;

}  // namespace

ZQPPayResultViewController::ZQPPayResultViewController(
    std::shared_ptr<ZQPPayResultModel> result, Outcome outcome)
    : ZQPTableViewController(ui::TableView::Style::Plain),
      _resultModel(std::move(result)),
      _outcome(std::move(outcome))
{ }

// Defined here because the unique_ptr to the sizing cell needs the complete cell type to delete
// it; the header only declares that type.
ZQPPayResultViewController::~ZQPPayResultViewController() = default;

void ZQPPayResultViewController::viewDidLoad()
{
    ZQPTableViewController::viewDidLoad();
    setEdgesForExtendedLayout(kEdgeNone);
    setTitle(_outcome.title);
    UIViewControllerzqp::zqp_setBack(this);
    tableView()->registerClass<ZQPPayResultTableViewCell>(kResultCellId);
    tableView()->setBackgroundColor(ZQPUIApperance::shareInstance()->backgroundColor());
}

void ZQPPayResultViewController::onTapOpen(
    ui::Control *button, bool (*open)(ui::NavigationController *navi))
{
    QPointer<ZQPPayResultViewController> self(this);
    button->addTarget(
        this,
        [self, open](ui::Control *) {
            // The navigation controller is looked up at the moment of the tap, and the bool that
            // open returns is dropped.
            if (self)
                open(self->navigationController());
        },
        ui::Control::kTouchUpInside);
}

int ZQPPayResultViewController::numberOfRowsInSection(ui::TableView *, int section)
{
    return section == 0 || section == 1 ? 1 : 0;
}

void ZQPPayResultViewController::fillResultCell(ZQPPayResultTableViewCell *cell) const
{
    cell->setResult(UIImagezqp::zqp_imageNamed(_outcome.iconName), _outcome.resultText,
        UIColorZQCKUtil::zqck_colorWithHexString(_outcome.resultColorHex),
        _outcome.description(*_resultModel));
}

ui::TableViewCell *ZQPPayResultViewController::cellForRowAtIndexPath(
    ui::TableView *table, const ui::IndexPath &ip)
{
    if (ip.section == 0) {
        // viewDidLoad registers this class under kResultCellId, which is what makes the
        // static_cast valid.
        auto *cell = static_cast<ZQPPayResultTableViewCell *>(
            table->dequeueReusableCell(kResultCellId, ip));
        fillResultCell(cell);
        return cell;
    }
    // kDetailCellId is not registered, so a first request can come back null and the cell is made
    // here with the same identifier for later reuse.
    ui::TableViewCell *cell = table->dequeueReusableCellWithIdentifier(kDetailCellId);
    if (cell == nullptr) {
        cell = new ui::TableViewCell(ui::TableViewCell::Style::Default, kDetailCellId);
        cell->setSelectionStyle(ui::TableViewCell::SelectionStyle::None);
    }
    _outcome.fillDetailCell(*_resultModel, cell);
    return cell;
}

double ZQPPayResultViewController::heightForRowAtIndexPath(
    ui::TableView *table, const ui::IndexPath &ip)
{
    if (ip.section != 0)
        return kDetailRowHeight;
    // Measured on a cell of its own, filled as the visible one, at the table's width.
    const double width = table->width();
    if (_sizingCell == nullptr)
        _sizingCell = std::make_unique<ZQPPayResultTableViewCell>(
            ui::TableViewCell::Style::Default, QStringLiteral("heightPayResult"));
    _sizingCell->setFrame(ui::Rect(0, 0, width, _sizingCell->height()));
    fillResultCell(_sizingCell.get());
    _sizingCell->layoutIfNeeded();
    // The row gets one point more than the content needs: a 40-point description needs 160 points
    // and makes a 161-point row.
    return _sizingCell->fittingHeight(width) + 1;
}

double ZQPPayResultViewController::heightForFooterInSection(ui::TableView *, int section)
{
    // The table asks for the footer's height and view separately, so footerHeight and footer must
    // decide on the same condition.
    return section == 0 ? 1 : _outcome.footerHeight(*_resultModel);
}

ui::View *ZQPPayResultViewController::viewForFooterInSection(ui::TableView *table, int section)
{
    if (section != 0)
        return _outcome.footer(this, table);
    auto *footer = new ui::View(ui::Rect(0, 0, 1, 1));
    footer->setBackgroundColor(ZQPUIApperance::shareInstance()->backgroundColor());
    return footer;
}

/*
 * Shows the environment row and, when screens are registered, a second section that opens them.
 * Choosing the first row runs a chain: action sheet, sheetDismissed(), stored environment, then an
 * alert whose button ends the process. Cells, row counts and taps all read the list copied in
 * viewDidLoad(), so their indexes agree.
 */
#include "shell/TestPanelViewController.h"

#include "api/ZQDeployEnv.h"
#include "sys/Bundle.h"
#include "sys/Format.h"
#include "ui/ActionSheet.h"
#include "ui/AlertView.h"
#include "ui/Label.h"
#include "ui/NavigationController.h"
#include "ui/Screen.h"
#include "ui/TableViewCell.h"

#include <cstdlib>

namespace {

// Shared by all panels; while it is empty the process ends through std::exit.
TestPanelViewController::Terminator g_testPanelTerminator;

}  // namespace

void TestPanelViewController::setTerminator(Terminator terminator)
{
    g_testPanelTerminator = std::move(terminator);
}

TestPanelViewController::TestPanelViewController(QObject *parent) : BaseViewController(parent) { }

TestPanelViewController::~TestPanelViewController() = default;

QString TestPanelViewController::environmentName(qint64 type)
{
    switch (type) {
    case ZQDeployEnv::kEnvTest:
        return QStringLiteral("Test");
    case ZQDeployEnv::kEnvBeta:
        return QStringLiteral("Beta");
    case ZQDeployEnv::kEnvProduction:
        return QStringLiteral("WWW");
    case ZQDeployEnv::kEnvDevelopment:
        return QStringLiteral("Dev");
    default:
        break;
    }
    // Null, not just empty: updateDeployTypeStr() tests for null to recognise an unknown
    // environment.
    return QString();
}

void TestPanelViewController::viewDidLoad()
{
    BaseViewController::viewDidLoad();
    setTitle(kTitle);
    _screenRows = ViewControllerManager::testPanelScreens();
    _tableView = new ui::TableView(view()->bounds(), ui::TableView::Style::Plain, view());
    _tableView->setDataSource(this);
    _tableView->setDelegate(this);
    _tableView->setRowHeight(45);
    // The Value1 style provides the detail label that shows the environment name or the class
    // name.
    _tableView->registerCell(
        kCellID, [] { return new ui::TableViewCell(ui::TableViewCell::Style::Value1, kCellID); });
    const double width = ui::Screen::size().width();
    auto *footer = new ui::View(ui::Rect(0, 0, width, 20));
    auto *build = new ui::Label(ui::Rect(0, 0, width, 20), footer);
    build->setText(sys::format(kBuildFormat, sys::Bundle::buildVersion()));
    build->setTextAlignment(ui::TextAlignment::Center);
    build->setFont(ui::Font::system(13));
    build->setTextColor(ui::Color::rgb(109, 109, 109));
    _tableView->setTableFooterView(footer);
}

void TestPanelViewController::viewDidLayoutSubviews()
{
    BaseViewController::viewDidLayoutSubviews();
    // Layout may run before viewDidLoad() has created the table.
    if (_tableView)
        _tableView->setFrame(view()->bounds());
}

int TestPanelViewController::numberOfSectionsInTableView(ui::TableView *)
{
    // Without registered screens the second section is left out entirely, so no empty section
    // appears.
    return _screenRows.isEmpty() ? 1 : 2;
}

int TestPanelViewController::numberOfRowsInSection(ui::TableView *, int section)
{
    // Section 0 holds the single environment row; section 1 has one row for each entry of the
    // list.
    return section == 0 ? 1 : int(_screenRows.size());
}

ui::TableViewCell *TestPanelViewController::cellForRowAtIndexPath(
    ui::TableView *table, const ui::IndexPath &ip)
{
    ui::TableViewCell *cell = table->dequeueReusableCell(kCellID, ip);
    cell->setAccessoryType(ui::TableViewCell::AccessoryType::DisclosureIndicator);
    if (ip.section == 0) {
        cell->textLabel()->setText(kRowText);
        updateDeployTypeStr(cell);
    } else {
        const ViewControllerManager::TestPanelScreen &row = _screenRows.at(ip.row);
        cell->textLabel()->setText(row.title);
        if (cell->detailTextLabel())
            cell->detailTextLabel()->setText(row.className);
    }
    return cell;
}

double TestPanelViewController::heightForFooterInSection(ui::TableView *, int)
{
    return 0.5;
}

void TestPanelViewController::updateDeployTypeStr(ui::TableViewCell *cell)
{
    // The stored environment is read on each call, so reloading the row after a switch shows the
    // new name.
    const QString name = environmentName(ZQDeployEnv::sharedInstance()->envType());
    if (cell && cell->detailTextLabel() && !name.isNull())
        cell->detailTextLabel()->setText(name);
}

void TestPanelViewController::didSelectRowAtIndexPath(ui::TableView *table, const ui::IndexPath &ip)
{
    table->deselectRowAtIndexPath(ip, true);
    if (ip.section != 0) {
        openScreenRow(ip.row);
        return;
    }
    // The order of the titles is a contract: the tapped index is stored directly as the
    // environment type. "WWW" at index 2 must therefore match the value that environmentName()
    // calls "WWW"; reordering the titles would select the wrong server.
    auto *sheet = new ui::ActionSheet(
        kSheetTitle, nullptr, kCancelTitle, QString(), {"Test", "Beta", "WWW", "Dev"});
    sheet->setTapHandler(this, [this](ui::ActionSheet *, int index) { sheetDismissed(index); });
    _actionSheet = sheet;
    sheet->showInView(view());
}

void TestPanelViewController::openScreenRow(int row)
{
    ui::NavigationController *nav = navigationController();
    // Does nothing without a navigation controller or for a row outside the list.
    if (!nav || row < 0 || row >= _screenRows.size())
        return;
    nav->pushViewController(ViewControllerManager::makeScreen(_screenRows.at(row).className), true);
}

void TestPanelViewController::sheetDismissed(int index)
{
    _actionSheet = nullptr;
    // An index outside the four titles changes nothing and shows no alert.
    if (index < 0 || index > 3)
        return;
    // Stored before the alert appears, so the choice is already made when the user reads the
    // message.
    ZQDeployEnv::sharedInstance()->setEnvType(index);
    // Only the environment row displays the setting, so the screen list is not reloaded.
    if (_tableView)
        _tableView->reloadRowsAtIndexPaths({ui::IndexPath::forRow(0, 0)});
    // The quit title is the alert's only button, so the handler ignores the index and ends the
    // process with status 0.
    ui::AlertView::show(kDoneTitle, kDoneMessage, kQuitTitle, {}, this, [](ui::AlertView *, int) {
        if (g_testPanelTerminator)
            g_testPanelTerminator(0);
        else
            std::exit(0);
    });
}

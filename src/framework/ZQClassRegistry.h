// Classes chosen by name from settings (list classes, row classes, screens opened on a tap)
// and the named model-to-view operations: each name picks a factory registered in code; a
// name nobody registered is logged and answered with nothing, never a made-up class.
// The screens are the app's one screen registry: ViewControllerManager::setScreenFactory (the
// shell's face of it, with the opener's arguments) registers into the same table that
// registerScreen and makeScreen here see, so a screen registered either way opens everywhere.
#pragma once

#include "sys/Value.h"
#include "ui/IndexPath.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

class ZQContactInfoProtocol;
class ZQListData;

namespace ui {
class TableViewCell;
class ViewController;
}  // namespace ui

namespace ZQClassRegistry {

using ListDataFactory = std::function<ZQListData *()>;
// A new row of the class with the reuse identifier.
using CellFactory = std::function<ui::TableViewCell *(const QString &reuseIdentifier)>;
// The row class's height for an item at a path.
using CellHeight = std::function<double(const sys::Value &info, const ui::IndexPath &ip)>;
// What an opener hands the screen it makes by name.
struct ScreenArguments {
    qint64 contactId = 0;
    qint64 contactRole = 0;
    qint64 type = 0;
    std::shared_ptr<ZQContactInfoProtocol> contact;
    // Anything else the screen needs (texts, amounts, a record), by name.
    sys::DictionaryPtr options;
    // Run by the screen when its flow ends (a sign-up voucher's finish button).
    std::function<void()> finishAction;
    // The number typed on the screen that opens a sign-up or recovery screen.
    QString phone;
};
// Makes the screen of a class for the opener's arguments.
using ScreenMaker = std::function<ui::ViewController *(const ScreenArguments &)>;
// A screen that needs nothing from its opener.
using ScreenFactory = std::function<ui::ViewController *()>;
// (item, width, index path, only the height) -> a value the caller understands.
using Model2UI = std::function<sys::Value(
    const sys::Value &item, qint32 width, const ui::IndexPath &ip, bool onlyHeight)>;

// A later registration under the same name replaces the earlier one.
void registerListData(const QString &name, ListDataFactory factory);
void registerCell(const QString &name, CellFactory factory, CellHeight height);
// A row class with a static cellHeightWithInfo(info, indexPath).
template <typename Cell> void registerCell(const QString &name)
{
    registerCell(
        name, [](const QString &identifier) -> ui::TableViewCell * { return new Cell(identifier); },
        [](const sys::Value &info, const ui::IndexPath &ip) {
            return Cell::cellHeightWithInfo(info, ip);
        });
}
// The screen registry. A null maker removes the name.
void setScreenMaker(const QString &name, ScreenMaker maker);
// The same for a screen that ignores the opener's arguments.
void registerScreen(const QString &name, ScreenFactory factory);
void registerModel2UI(const QString &name, Model2UI operation);
void unregister(const QString &name);

bool hasListData(const QString &name);
bool hasCell(const QString &name);
bool hasScreen(const QString &name);
// Every registered screen name, sorted.
QStringList screenNames();

// Null for an unknown name (logged).
ZQListData *makeListData(const QString &name);
ui::TableViewCell *makeCell(const QString &name, const QString &reuseIdentifier);
ui::ViewController *makeScreen(const QString &name);
ui::ViewController *makeScreen(const QString &name, const ScreenArguments &arguments);
// Nothing for an unknown row class.
std::optional<double> cellHeight(
    const QString &name, const sys::Value &info, const ui::IndexPath &ip);
// Nil for an unknown operation.
sys::Value model2UI(const QString &name, const sys::Value &item, qint32 width,
    const ui::IndexPath &ip, bool onlyHeight);

}  // namespace ZQClassRegistry

/*
 * Keeps four name-keyed tables of callables and runs the one a caller names. Registration fills
 * the tables, the other functions read them, and all of them reach the same static object through
 * one accessor. The make functions and model2UI log a name without a usable callable and return
 * null or nil, while cellHeight returns nothing silently. Since the tables are separate, one name
 * may stand for a list, a row, a screen and an operation at once, and unregister drops it from all
 * four.
 */
#include "framework/ZQClassRegistry.h"

#include "api/ZQListData.h"
#include "sys/Logger.h"
#include "ui/TableViewCell.h"
#include "ui/ViewController.h"

#include <QHash>

namespace ZQClassRegistry {

namespace {

const char *const kClassRegistryLog = "framework";

// Stored as a pair, so registering a row class again replaces its height rule too. Each member may
// be empty and is tested on its own before use.
struct ClassRegistryCell {
    CellFactory make;
    CellHeight height;
};

struct ClassRegistryTables {
    QHash<QString, ListDataFactory> lists;
    QHash<QString, ClassRegistryCell> cells;
    QHash<QString, ScreenMaker> screens;
    QHash<QString, Model2UI> operations;
};

// Settings and screens live on the main thread, so the tables need no lock.
ClassRegistryTables &classRegistryTables()
{
    // Constructed on the first call, so a registration made during static initialisation elsewhere
    // still finds the tables ready.
    static ClassRegistryTables tables;
    return tables;
}

void classRegistryUnknown(const char *kind, const QString &name)
{
    sys::logError(kClassRegistryLog, "no %s registered under the name %@", kind, name);
}

}  // namespace

void registerListData(const QString &name, ListDataFactory factory)
{
    classRegistryTables().lists.insert(name, std::move(factory));
}

void registerCell(const QString &name, CellFactory factory, CellHeight height)
{
    classRegistryTables().cells.insert(name, {std::move(factory), std::move(height)});
}

void setScreenMaker(const QString &name, ScreenMaker maker)
{
    // An empty maker is never stored, so hasScreen and screenNames report only names that have a
    // callable maker.
    if (maker)
        classRegistryTables().screens.insert(name, std::move(maker));
    else
        classRegistryTables().screens.remove(name);
}

void registerScreen(const QString &name, ScreenFactory factory)
{
    // An empty factory must be caught before it is wrapped: the lambda below would count as a
    // non-empty maker, and calling it would throw std::bad_function_call.
    if (!factory) {
        setScreenMaker(name, nullptr);
        return;
    }
    setScreenMaker(
        name, [factory = std::move(factory)](const ScreenArguments &) { return factory(); });
}

void registerModel2UI(const QString &name, Model2UI operation)
{
    classRegistryTables().operations.insert(name, std::move(operation));
}

void unregister(const QString &name)
{
    ClassRegistryTables &tables = classRegistryTables();
    tables.lists.remove(name);
    tables.cells.remove(name);
    tables.screens.remove(name);
    tables.operations.remove(name);
}

bool hasListData(const QString &name)
{
    return classRegistryTables().lists.contains(name);
}

bool hasCell(const QString &name)
{
    return classRegistryTables().cells.contains(name);
}

bool hasScreen(const QString &name)
{
    return classRegistryTables().screens.contains(name);
}

QStringList screenNames()
{
    QStringList names = classRegistryTables().screens.keys();
    // QHash gives its keys in no fixed order; sorting makes the result repeatable.
    names.sort();
    return names;
}

ZQListData *makeListData(const QString &name)
{
    const auto it = classRegistryTables().lists.constFind(name);
    // A name stored with an empty function is treated like an unknown one, because calling an
    // empty std::function throws.
    if (it == classRegistryTables().lists.constEnd() || !it.value()) {
        classRegistryUnknown("list class", name);
        return nullptr;
    }
    return it.value()();
}

ui::TableViewCell *makeCell(const QString &name, const QString &reuseIdentifier)
{
    const auto it = classRegistryTables().cells.constFind(name);
    if (it == classRegistryTables().cells.constEnd() || !it->make) {
        classRegistryUnknown("row class", name);
        return nullptr;
    }
    return it->make(reuseIdentifier);
}

ui::ViewController *makeScreen(const QString &name)
{
    // The maker then sees zero ids, a null contact, null options and an empty finishAction, so it
    // must cope with those.
    return makeScreen(name, ScreenArguments());
}

ui::ViewController *makeScreen(const QString &name, const ScreenArguments &arguments)
{
    // A copy: the maker may register or remove screens while it runs.
    const ScreenMaker maker = classRegistryTables().screens.value(name);
    // value() yields an empty function for a missing name, so this one test covers the lookup.
    if (!maker) {
        classRegistryUnknown("screen class", name);
        return nullptr;
    }
    return maker(arguments);
}

std::optional<double> cellHeight(
    const QString &name, const sys::Value &info, const ui::IndexPath &ip)
{
    // Nothing is logged here, unlike in makeCell: the caller picks its own fallback height.
    const auto it = classRegistryTables().cells.constFind(name);
    if (it == classRegistryTables().cells.constEnd() || !it->height)
        return std::nullopt;
    return it->height(info, ip);
}

sys::Value model2UI(const QString &name, const sys::Value &item, qint32 width,
    const ui::IndexPath &ip, bool onlyHeight)
{
    const auto it = classRegistryTables().operations.constFind(name);
    if (it == classRegistryTables().operations.constEnd() || !it.value()) {
        classRegistryUnknown("model operation", name);
        return sys::Value();
    }
    return it.value()(item, width, ip, onlyHeight);
}

}  // namespace ZQClassRegistry

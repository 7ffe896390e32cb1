/*
 * Keeps one table of view factories for the whole process; load builds on instantiate and adds the
 * parameter hook.
 */
#include "framework/nibLoader.h"

#include "sys/Logger.h"
#include "ui/View.h"

#include <QHash>

namespace {
QHash<QString, nibLoader::Factory> &registry()
{
    static QHash<QString, nibLoader::Factory> factories;
    return factories;
}
}  // namespace

nibLoader::nibLoader(QObject *parent) : QObject(parent) { }

void nibLoader::registerNib(const QString &name, Factory factory)
{
    registry().insert(name, std::move(factory));
}

void nibLoader::unregisterNib(const QString &name)
{
    registry().remove(name);
}

ui::View *nibLoader::instantiate(const QString &name)
{
    const auto it = registry().constFind(name);
    if (it == registry().constEnd() || !it.value()) {
        sys::logError("ui", "no view named %@ to load", name);
        return nullptr;
    }
    // This loader lives only for the call, so a factory must not keep its owner pointer; the view
    // is read out before the loader goes.
    nibLoader loader;
    loader.setObj(it.value()(&loader));
    return loader.obj();
}

ui::View *nibLoader::load(const QString &name, const sys::Value &params)
{
    ui::View *view = instantiate(name);
    // Casting a null view gives null, so a failed lookup skips the hook.
    if (auto *loadable = dynamic_cast<NibLoadable *>(view))
        loadable->viewLoadFromNib(params);
    return view;
}

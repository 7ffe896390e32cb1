// Makes a view by name from the factories registered in code (the app has no nib files); a
// view that implements NibLoadable gets the caller's parameters.
#pragma once

#include "sys/Value.h"
#include "ui/View.h"

#include <QObject>
#include <QPointer>
#include <QString>

#include <functional>

// The optional hook of a view made by nibLoader.
class NibLoadable {
public:
    virtual ~NibLoadable() = default;
    virtual void viewLoadFromNib(const sys::Value &params) = 0;
};

class nibLoader : public QObject {
    Q_OBJECT
public:
    using Factory = std::function<ui::View *(nibLoader *owner)>;

    explicit nibLoader(QObject *parent = nullptr);

    // The loaded view.
    ui::View *obj() const { return _obj; }
    void setObj(ui::View *view) { _obj = view; }

    // Names a factory; a later one under the same name replaces it.
    static void registerNib(const QString &name, Factory factory);
    static void unregisterNib(const QString &name);
    // The view of the named factory, given `params` when it is NibLoadable; null for an
    // unknown name (logged).
    static ui::View *load(const QString &name, const sys::Value &params);
    // The first object of the named view as it stands, without the load hook (a screen that
    // sets the view up itself); null for an unknown name (logged).
    static ui::View *instantiate(const QString &name);

private:
    QPointer<ui::View> _obj;
};

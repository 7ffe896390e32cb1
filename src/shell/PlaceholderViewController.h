// Debug builds: stands in for a screen that is not built yet, saying so plainly ("尚未构建" and
// the screen's class name) with no content of its own. Release builds do not contain it.
#pragma once

#include "framework/BaseViewController.h"

namespace ui {
class Label;
}

class PlaceholderViewController final : public BaseViewController {
    Q_OBJECT
public:
    static inline const QString kNotBuiltText = QStringLiteral("尚未构建");

    explicit PlaceholderViewController(const QString &screenClassName, QObject *parent = nullptr);

    // Makes the placeholder what ViewControllerManager::makeScreen answers for a class without
    // a registered screen.
    static void install();

    // The class the real screen will have ("HomeViewController").
    const QString &screenClassName() const { return _screenClassName; }
    // What the opener gave the screen (contact id, role, type...), kept for the real one.
    sys::DictionaryPtr arguments() const { return _arguments; }
    void setArguments(const sys::DictionaryPtr &arguments) { _arguments = arguments; }

    bool shouldHiddenNavigationBar() const override { return _hidesBar; }
    void setHidesNavigationBar(bool hidden) { _hidesBar = hidden; }

    void viewDidLayoutSubviews() override;

protected:
    void viewDidLoad() override;

private:
    QString _screenClassName;
    sys::DictionaryPtr _arguments;
    bool _hidesBar = false;
    ui::Label *_notBuilt = nullptr;
    ui::Label *_className = nullptr;
};

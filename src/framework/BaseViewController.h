// The screen nearly every screen derives from: light grey background below the bar, portrait
// only, a label title, bar-button shortcuts, first and later appearance hooks, an optional red
// tips strip and the data slot its opener fills.
#pragma once

#include "framework/NavigationBarShouldHiddenProtocol.h"
#include "framework/UIViewControllerBarButtonItem.h"
#include "framework/ZQDataProtocol.h"

#include "ui/Color.h"
#include "ui/Text.h"
#include "ui/ViewController.h"

#include <QPointer>

#include <memory>
#include <optional>

namespace ui::layout {
class Constraint;
}

class BaseViewController : public ui::ViewController,
                           public ZQDataProtocol,
                           public NavigationBarShouldHiddenProtocol {
    Q_OBJECT
public:
    using Action = UIViewControllerBarButtonItem::Action;

    explicit BaseViewController(QObject *parent = nullptr);
    ~BaseViewController() override;

    // True once the screen has appeared (did) or begun to appear (will); never reset.
    bool isAppearFirst() const { return _isAppearFirst; }
    bool isWillAppearFirst() const { return _isWillAppearFirst; }

    // The tips strip's container and its height constraint, connected by a screen's layout.
    ui::View *topTipsView() const { return _topTipsView; }
    void setTopTipsView(ui::View *view) { _topTipsView = view; }
    std::shared_ptr<ui::layout::Constraint> topTipsViewHeight() const
    {
        return _topTipsViewHeight.lock();
    }
    void setTopTipsViewHeight(const std::shared_ptr<ui::layout::Constraint> &c)
    {
        _topTipsViewHeight = c;
    }
    // A red line of text in the strip, which grows to 40 points.
    void addTopTipsViewWithStr(const QString &text);

    sys::Value data() const override { return _data; }
    void setData(const sys::Value &data) override { _data = data; }

    // The platform title, shown in a label title view unless the title view is something else.
    void setTitle(const QString &title) override;
    std::optional<ui::Color> titleColor() const { return _titleColor; }
    void setTitleColor(const ui::Color &color);
    void setLabelTitle(const QString &text);
    void setLabelAttrTitle(const ui::AttributedString &text);
    void setUpTitleTopButtonView(const QString &title, const QString &imageString, Action action);

    // Bar buttons; the actions run on this screen.
    void setBackArrow();
    void setLeftCancel();
    void setLeftString(Action action, const QString &text);
    void setRightString(Action action, const QString &text);
    void setUnEnbaleRightString(const QString &text);
    void setLeftString(Action action, const ui::AttributedString &text);
    void setRightString(Action action, const ui::AttributedString &text);
    ui::Button *setLeftButton(Action action, const QString &imageName);
    ui::Button *setRightButton(Action action, const QString &imageName);

    virtual void onBack(QObject *sender);
    virtual void onDone(QObject *sender);

    bool shouldAutorotate() const override { return false; }
    int supportedInterfaceOrientations() const override { return kOrientationMaskPortrait; }
    StatusBarStyle preferredStatusBarStyle() const override;

protected:
    // Overrides call these first.
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewDidAppear(bool animated) override;
    void viewDidDisappear(bool animated) override;

    // Work of the first showing and of every later one.
    virtual void viewWillAppearFirstHandle();
    virtual void viewWillAppearSecondHandle();
    virtual void viewDidAppearFirstHandle();
    virtual void viewDidAppearSecondHandle();

private:
    QString screenDescription() const;

    bool _isAppearFirst = false;
    bool _isWillAppearFirst = false;
    QPointer<ui::View> _topTipsView;
    std::weak_ptr<ui::layout::Constraint> _topTipsViewHeight;
    std::optional<ui::Color> _titleColor;
    sys::Value _data;
};

// The system-style action sheet: a title and buttons rising from the bottom in its own window
// (destructive first, cancel last and apart); reports through a delegate or a callback. Once
// shown it belongs to its window, which deletes it soon after it closes (make it with new).
#pragma once

#include "ui/View.h"

#include <QPointer>

#include <functional>

namespace ui {

class ActionSheet;
class Button;
class Label;
class PopupWindow;

class ActionSheetDelegate {
public:
    virtual ~ActionSheetDelegate() = default;
    virtual void clickedButtonAtIndex(ActionSheet *sheet, int index)
    {
        Q_UNUSED(sheet);
        Q_UNUSED(index);
    }
    virtual void actionSheetCancel(ActionSheet *sheet) { Q_UNUSED(sheet); }
    virtual void willPresentActionSheet(ActionSheet *sheet) { Q_UNUSED(sheet); }
    virtual void didPresentActionSheet(ActionSheet *sheet) { Q_UNUSED(sheet); }
    virtual void willDismissWithButtonIndex(ActionSheet *sheet, int index)
    {
        Q_UNUSED(sheet);
        Q_UNUSED(index);
    }
    virtual void didDismissWithButtonIndex(ActionSheet *sheet, int index)
    {
        Q_UNUSED(sheet);
        Q_UNUSED(index);
    }
};

class ActionSheet : public View {
    Q_OBJECT
public:
    // Indexes: the destructive button (when given) is 0, the other buttons follow, and the
    // cancel button (when given) is last.
    ActionSheet(const QString &title, ActionSheetDelegate *delegate,
        const QString &cancelButtonTitle, const QString &destructiveButtonTitle,
        const QStringList &otherButtonTitles = {});
    ~ActionSheet() override;

    // Block form: makes, shows and returns a sheet whose taps go to `tapped` while `context`
    // lives.
    static ActionSheet *show(const QString &title, const QString &cancelButtonTitle,
        const QString &destructiveButtonTitle, const QStringList &otherButtonTitles,
        QObject *context, std::function<void(ActionSheet *, int)> tapped);
    static QList<ActionSheet *> visibleSheets();

    QString title() const { return _title; }
    void setTitle(const QString &title) { _title = title; }
    ActionSheetDelegate *delegate() const { return _delegate; }
    void setDelegate(ActionSheetDelegate *delegate) { _delegate = delegate; }
    void setTapHandler(QObject *context, std::function<void(ActionSheet *, int)> tapped);

    int addButtonWithTitle(const QString &title);
    int numberOfButtons() const { return int(_titles.size()); }
    QString buttonTitleAtIndex(int index) const { return _titles.value(index); }
    int cancelButtonIndex() const { return _cancelIndex; }
    void setCancelButtonIndex(int index);
    int destructiveButtonIndex() const { return _destructiveIndex; }
    void setDestructiveButtonIndex(int index);
    int firstOtherButtonIndex() const;
    Button *buttonAtIndex(int index) const;

    // Every placement rises from the bottom of the screen on a phone; the view only has to be
    // on the screen.
    void showInView(View *view);
    void showFromTabBar(View *tabBar) { showInView(tabBar); }
    void showFromToolbar(View *toolbar) { showInView(toolbar); }
    void showFromRect(const Rect &rect, View *view, bool animated);
    bool isVisible() const;
    void dismissWithClickedButtonIndex(int index, bool animated = true);
    // What the system does when it takes the sheet away (the app leaves the foreground).
    void cancel();

    void layoutSubviews() override;

private:
    void build();
    void tapped(int index);
    void dismiss(int index);

    QString _title;
    ActionSheetDelegate *_delegate = nullptr;
    QPointer<QObject> _tapContext;
    std::function<void(ActionSheet *, int)> _tapped;
    bool _hasTapHandler = false;
    QStringList _titles;
    int _cancelIndex = -1;
    int _destructiveIndex = -1;
    QList<Button *> _buttons;
    QList<View *> _separators;
    Label *_titleLabel = nullptr;
    View *_group = nullptr;
    QPointer<PopupWindow> _window;
};

}  // namespace ui

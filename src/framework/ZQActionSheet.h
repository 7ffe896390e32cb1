// The platform's action sheet driven by callbacks: each button may carry its own code and param,
// or one click block answers every button. A shown sheet keeps itself alive until it ends, so
// the caller may drop its reference right after showInView().
#pragma once

#include "ui/ActionSheet.h"
#include "ui/Geometry.h"

#include <QHash>
#include <QList>
#include <QPointer>
#include <QString>

#include <any>
#include <functional>
#include <memory>

class ZQActionSheet final : public ui::ActionSheetDelegate,
                            public std::enable_shared_from_this<ZQActionSheet> {
public:
    // A button's code: the sheet's p1 and p2 and the tapped button's title.
    using Code = std::function<void(const std::any &p1, const std::any &p2, const QString &title)>;
    // The click-block mode's callback: p1, the platform sheet, the tapped title and index.
    using ClickBlock = std::function<void(
        const std::any &p1, ui::ActionSheet *sheet, const QString &title, qint64 index)>;
    // One button of the one-call form, added between the destructive and the cancel button.
    struct Button {
        QString title;
        Code code;
        std::any param;
    };

    static constexpr int kClickBlockTag = 3333;

    // Make sheets with std::make_shared: showing needs a shared owner to keep.
    ZQActionSheet();
    // Click-block mode: the other titles in order, then the cancel title (when given).
    ZQActionSheet(const QString &title, const QString &cancelButtonTitle, ClickBlock clickBlock,
        const QStringList &otherButtonTitles);
    // The whole sheet in one call: destructive button first (index 0), then `otherButtons`, then
    // the cancel button; codes and params stored under each button's index.
    ZQActionSheet(const QString &title, const QString &cancelButtonTitle, Code cancelCode,
        std::any cancelParam, const QString &destructiveButtonTitle, Code destructiveCode,
        std::any destructiveParam, const QList<Button> &otherButtons);
    ~ZQActionSheet() override;
    ZQActionSheet(const ZQActionSheet &) = delete;
    ZQActionSheet &operator=(const ZQActionSheet &) = delete;

    QString title() const;
    void setTitle(const QString &title);
    qint64 cancelButtonIndex() const;
    void setCancelButtonIndex(qint64 index);
    qint64 destructiveButtonIndex() const;
    void setDestructiveButtonIndex(qint64 index);

    // The new button's index; a code and a param are kept under it.
    qint64 addButtonWithTitle(const QString &title, Code code = nullptr, std::any param = {});
    void showInView(ui::View *view);
    // Closes the sheet without running any code.
    void dismissWithClickedButtonIndex(qint64 index, bool animated);

    const std::any &p1() const { return _p1; }
    void setP1(std::any p1) { _p1 = std::move(p1); }
    const std::any &p2() const { return _p2; }
    void setP2(std::any p2) { _p2 = std::move(p2); }
    const ClickBlock &clickBlock() const { return _clickBlock; }
    void setClickBlock(ClickBlock block) { _clickBlock = std::move(block); }

    // The wrapped sheet (null once the platform has deleted it after closing).
    ui::ActionSheet *actionSheet() const { return _actionSheet; }
    // The param kept under the index, empty when none.
    std::any paramAtIndex(qint64 index) const { return _params.value(index); }
    // Whether the sheet holds itself (while shown).
    bool isHoldingItself() const { return _self != nullptr; }

    // ui::ActionSheetDelegate
    void clickedButtonAtIndex(ui::ActionSheet *sheet, int index) override;
    void actionSheetCancel(ui::ActionSheet *sheet) override;

private:
    void detachAndRelease();

    QPointer<ui::ActionSheet> _actionSheet;
    QHash<qint64, Code> _codes;
    QHash<qint64, std::any> _params;
    std::any _p1;
    std::any _p2;
    ClickBlock _clickBlock;
    std::shared_ptr<ZQActionSheet> _self;
};

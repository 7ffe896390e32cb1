// The items an institution's public home page recommends, in their order: each row with a
// remove, a move-up and a move-down button, an add button under the list while the limit leaves
// room, and an invitation over an empty list. The order goes out by "完成" (the screen then
// closes at once and the answer shows on the window) or after every move. A feature derives from
// it and gives its requests, its texts, its limit, its add action and its rows' look.
#pragma once

#include "framework/ErrorCell.h"
#include "framework/NoDataCell.h"
#include "framework/NoDataView.h"
#include "framework/ReorderableListViewController.h"

#include "api/APIWrapperFrame.h"
#include "ui/Button.h"

#include <QPointer>

#include <functional>

class ZQObjectButton;

class RecommendListViewController : public ReorderableListViewController {
    Q_OBJECT
public:
    static inline const QString kIdKey = QStringLiteral("id");
    static inline const QString kSortedText = QStringLiteral("排序成功");
    static inline const QString kAddImage = QStringLiteral("ic_add_orange.png");
    static constexpr double kAddButtonHeight = 45;
    // The hints of these lists sit this much higher than the usual hint position.
    static constexpr double kHintYOffset = -150;

    // A call with ids joined by ",", shaped as the API's recommendation calls are.
    using IdsRequest = std::function<void(
        const QString &ids, APISuccessBlock success, APIFailureBlock failure, QObject *context)>;

    struct Setup {
        QString addTitle;
        // The invitation over an empty list and its button (with the add picture when set).
        QString emptyText;
        QString emptyButtonTitle;
        QString emptyButtonImage;
        // The removal sends the row's value under this key; the row that goes is the one of
        // the same "id".
        QString removalKey;
        IdsRequest removal;
        // Shown while a removal is on its way; none when empty.
        QString removingText;
        // Every row's "id" in list order.
        IdsRequest order;
        std::function<qint64()> maxCount;
        bool savesEachMove = false;
    };

    explicit RecommendListViewController(Setup setup, QObject *parent = nullptr);

    // What the add button and the invitation's button do.
    virtual void addRecommendation() = 0;

    void finishLoading() override;
    double heightForHeaderInSection(ui::TableView *table, int section) override;

    void delAction(ZQObjectButton *sender);
    // Sends every row's "id" in list order; without "完成" mode the screen closes at once.
    void finishAction() override;
    // Hidden, the table keeps no room for the button under it.
    void hideRecommendButton(bool hide);
    // The loaded rows by their value under `key` (arrays of rows), for the picker to leave out;
    // null while no row is loaded.
    sys::DictionaryPtr recommendedRows(const QString &key);

    ui::Button *recommendButton() const { return _recommendButton; }
    NoDataView *noDataView() const { return _noDataView; }

protected:
    void viewDidLoad() override;
    void viewDidLayoutSubviews() override;
    // The loaded row at `ip`; nil outside a loaded list.
    sys::Value rowAt(const ui::IndexPath &ip);
    // Gives a row's three buttons the row and its index, the move buttons their look at the
    // list's ends, and their taps: remove, move up, move down.
    void armRow(
        const ui::IndexPath &ip, ZQObjectButton *remove, ZQObjectButton *up, ZQObjectButton *down);

private:
    Setup _setup;
    QPointer<ui::Button> _recommendButton;
    QPointer<NoDataView> _noDataView;
};

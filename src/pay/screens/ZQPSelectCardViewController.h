// "选择银行卡": the saved cards in a module alert over the payment panel, the chosen one ticked
// and the ones whose limit is below the amount due pale and inert, then the row that adds a
// new card.
#pragma once

#include "pay/screens/ZQPBaseViewController.h"

#include "ui/TableView.h"

#include "ui/NavigationController.h"

#include <QPointer>

#include <functional>
#include <memory>

class ZQPPayCardModel;
class ZQPPayInfoModel;

class ZQPSelectCardViewController final : public ZQPBaseViewController,
                                          public ui::TableViewDataSource,
                                          public ui::TableViewDelegate {
    Q_OBJECT
public:
    static inline const QString kCellId = QStringLiteral("cell");
    static constexpr double kRowHeight = 35;

    using SelectCardCallback = std::function<void(qint64 cardId)>;

    ZQPSelectCardViewController(const std::shared_ptr<ZQPPayInfoModel> &payInfo, qint64 currCardId);
    ~ZQPSelectCardViewController() override;

    ui::NavigationController *navi() const { return _navi; }
    void setNavi(ui::NavigationController *navi) { _navi = navi; }
    void setSelectCardCallback(SelectCardCallback callback)
    {
        _selectCardCallback = std::move(callback);
    }
    qint64 currCardId() const { return _currCardId; }
    ui::TableView *tableView() const { return _tableView; }
    // (saved cards + 1) × 35 + 30.
    [[nodiscard]] double viewHeight() const;
    // Whether the card's limit covers the amount due (or is -1).
    [[nodiscard]] bool isPayable(const ZQPPayCardModel &card) const;

    int numberOfRowsInSection(ui::TableView *, int) override;
    ui::TableViewCell *cellForRowAtIndexPath(
        ui::TableView *table, const ui::IndexPath &ip) override;
    double heightForRowAtIndexPath(ui::TableView *, const ui::IndexPath &) override;
    void didSelectRowAtIndexPath(ui::TableView *table, const ui::IndexPath &ip) override;

protected:
    void loadView() override;
    void viewDidLoad() override;

private:
    [[nodiscard]] int cardCount() const;

    std::shared_ptr<ZQPPayInfoModel> _payModel;
    qint64 _currCardId = 0;
    QPointer<ui::NavigationController> _navi;
    SelectCardCallback _selectCardCallback;
    ui::TableView *_tableView = nullptr;
};

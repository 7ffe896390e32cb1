// The one-to-one charge form's table: the four choice rows, the fee row and, in the footer, the
// button that asks for the payment QR code.
#pragma once

#include "framework/TableViewBaseHelper.h"
#include "kit/ZQBGButton.h"

#include <QPointer>
#include <QStringList>

#include <functional>

class FacePayTableViewHelper final : public TableViewBaseHelper {
    Q_OBJECT
public:
    static inline const QString kCodeButtonTitle = QStringLiteral("生成二维码");
    static inline const QString kEmptyChoice = QStringLiteral("未填写");
    static inline const QString kEmptyFee = QStringLiteral("￥0.00");
    static constexpr double kFooterHeight = 110;
    static constexpr int kChoiceRows = 4;

    // The row's value text, or an empty one for none.
    using ValueCallback = std::function<QString(const ui::IndexPath &)>;

    explicit FacePayTableViewHelper(ui::TableView *tableView, QObject *parent = nullptr);

    void initBase() override;

    const QList<QStringList> &titles() const { return _titles; }
    ui::View *footerView() const { return _footerView; }
    ZQBGButton *codeButton() const { return _codeButton; }
    void setGetValueCallback(ValueCallback callback) { _getValueCallback = std::move(callback); }

    int numberOfSectionsInTableView(ui::TableView *) override { return 2; }
    int numberOfRowsInSection(ui::TableView *, int section) override;
    ui::TableViewCell *cellForRowAtIndexPath(
        ui::TableView *table, const ui::IndexPath &ip) override;
    double heightForHeaderInSection(ui::TableView *, int) override { return 8; }
    double heightForFooterInSection(ui::TableView *, int) override { return 1; }
    // Deselects, then hands {"section", "row"} to the select callback.
    void didSelectRowAtIndexPath(ui::TableView *table, const ui::IndexPath &ip) override;

private:
    QList<QStringList> _titles;
    QPointer<ui::View> _footerView;
    QPointer<ZQBGButton> _codeButton;
    ValueCallback _getValueCallback;
};

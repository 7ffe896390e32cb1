// The wallet's four income figures in a two-by-two grid of title-over-value items.
#pragma once

#include "ui/Label.h"
#include "ui/View.h"

#include <QPointer>
#include <QString>

#include <memory>

// A forward declaration is enough for the shared_ptr in setData; the full type is needed where its
// fields are read.
class AccountInfo;

// One figure: a title above its value.
class WalletDataItemView final : public ui::View {
    Q_OBJECT
public:
    explicit WalletDataItemView(ui::View *superview = nullptr);

    // Replaces both texts; a caller changing only one must pass the other again.
    void setTitle(const QString &title, const QString &detail);
    ui::Label *titleLabel() const { return _titleLabel; }
    ui::Label *detailLabel() const { return _detailLabel; }

protected:
    void layoutSubviews() override;

private:
    QPointer<ui::Label> _titleLabel;
    QPointer<ui::Label> _detailLabel;
};

class WalletManageDataView final : public ui::View {
    Q_OBJECT
public:
    static inline const QString kExpectedTitle = QStringLiteral("预期收入");
    static inline const QString kIncomeTitle = QStringLiteral("累计收入");
    static inline const QString kWeekTitle = QStringLiteral("本周收入");
    static inline const QString kMonthTitle = QStringLiteral("本月收入");
    static inline const QString kValueFormat = QStringLiteral("￥%@");
    // Two rows of kItemHeight, 2 * 95 = 190; change both values together.
    static constexpr double kHeight = 190;
    static constexpr double kItemHeight = 95;

    explicit WalletManageDataView(ui::View *superview = nullptr);

    static double heigtForData() { return kHeight; }
    // Only a non-empty figures object is taken.
    void setData(const std::shared_ptr<AccountInfo> &info);
    // The index is not checked and must be 0 to 3.
    WalletDataItemView *item(int index) const { return _items[index]; }

protected:
    void layoutSubviews() override;

private:
    // Left to right, then down: expected, total, week, month. The pointers do not own the items,
    // which are created with this view as superview.
    QPointer<WalletDataItemView> _items[4];
    QPointer<ui::View> _separators[2];
};

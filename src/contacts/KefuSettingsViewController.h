// The contact page of the platform customer service ("客服详情"): a large header with its
// picture and name, and a button that calls its hot line after a confirmation. The page hides
// the navigation and tab bars; its header row has its own back arrow.
#pragma once

#include "framework/BaseViewController.h"
#include "kit/ZQBGButton.h"

#include "ui/Button.h"
#include "ui/ImageView.h"
#include "ui/Label.h"
#include "ui/TableView.h"
#include "ui/TableViewCell.h"

#include <QPointer>

#include <memory>

class ContactItem;
class ZQContactInfoProtocol;

// The header row of the page.
class DetailTableViewCell final : public ui::TableViewCell {
    Q_OBJECT
public:
    explicit DetailTableViewCell(
        Style style = Style::Default, const QString &reuseIdentifier = QString());

    ui::ImageView *headImgView() const { return _headImgView; }
    ui::Label *titleLbl() const { return _titleLbl; }
    ui::Label *nameLbl() const { return _nameLbl; }
    ui::ImageView *rightArrowImgView() const { return _rightArrowImgView; }
    ui::Button *leftArrowBtn() const { return _leftArrowBtn; }
    ui::Button *responseBtn() const { return _responseBtn; }

    void layoutSubviews() override;

private:
    QPointer<ui::ImageView> _headImgView;
    QPointer<ui::Label> _titleLbl;
    QPointer<ui::Label> _nameLbl;
    QPointer<ui::ImageView> _rightArrowImgView;
    QPointer<ui::Button> _leftArrowBtn;
    QPointer<ui::Button> _responseBtn;
};

class KefuSettingsViewController final : public BaseViewController,
                                         public ui::TableViewDataSource,
                                         public ui::TableViewDelegate {
    Q_OBJECT
public:
    static inline const QString kReuseIdentifier = QStringLiteral("KefuDetailReuseIdentifier");
    static inline const QString kPageTitle = QStringLiteral("客服详情");
    static inline const QString kCallTitleFormat = QStringLiteral(" 呼叫客服%@");
    static constexpr double kHeaderRowHeight = 200;
    static constexpr double kFooterHeight = 45;

    explicit KefuSettingsViewController(
        const std::shared_ptr<ZQContactInfoProtocol> &contact, QObject *parent = nullptr);
    ~KefuSettingsViewController() override;

    // The default number: digits as configured for dialling, 4-3-3 with "-" for display.
    static QString defaultDialNumber();
    static QString defaultDisplayNumber();
    // The hot line that the account's last successful customer-service refresh stored; empty
    // before any.
    static QString cachedHotLine();

    bool shouldHiddenNavigationBar() const override { return true; }
    const std::shared_ptr<ZQContactInfoProtocol> &contact() const { return _contact; }
    ContactItem *item() const { return _item; }
    ui::TableView *tableView() const { return _tableView; }
    ZQBGButton *callServiceBtn() const { return _callServiceBtn; }

    void callServiceAction();
    void goBackAction();
    void updateData();

    int numberOfRowsInSection(ui::TableView *table, int section) override;
    ui::TableViewCell *cellForRowAtIndexPath(
        ui::TableView *table, const ui::IndexPath &indexPath) override;
    double heightForRowAtIndexPath(ui::TableView *table, const ui::IndexPath &indexPath) override;
    ui::View *viewForFooterInSection(ui::TableView *table, int section) override;
    double heightForFooterInSection(ui::TableView *table, int section) override;

protected:
    void viewDidLoad() override;
    void viewDidAppearFirstHandle() override;

private:
    std::shared_ptr<ZQContactInfoProtocol> _contact;
    ContactItem *_item = nullptr;
    QPointer<ui::TableView> _tableView;
    QPointer<ZQBGButton> _callServiceBtn;
};

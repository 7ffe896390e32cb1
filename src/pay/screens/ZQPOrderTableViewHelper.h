// The ordinary checkout's table: the order (with the usable balance under it), then the
// master and the other pay-method group, a closable notice banner on top and the service
// call footer. A tapped method is reported to the checkout, which starts the payment.
#pragma once

#include "pay/screens/ZQPTableViewBaseHelper.h"
#include "sys/Model.h"

#include <memory>
#include <vector>

class ZQPPayInfoModel;
class ZQPPayMethodModel;
class ZQPSystemNoticeModel;

class ZQPOrderTableViewHelper final : public ZQPTableViewBaseHelper {
    Q_OBJECT
public:
    static inline const QString kTitleViewId = QStringLiteral("titleView");
    static constexpr double kGroupHeaderHeight = 30;
    static constexpr double kSectionFooterHeight = 10;

    // The tapped row and its method: a ZQPPayMethodBankModel, or the ZQPPayMethodBalanceModel
    // of the balance row.
    using SelectCallbackWithModel
        = std::function<void(const ui::IndexPath &ip, const sys::ModelPtr &method)>;

    explicit ZQPOrderTableViewHelper(ui::TableView *tableView, QObject *parent = nullptr);
    ~ZQPOrderTableViewHelper() override;

    void setSelectCallbackWithModel(SelectCallbackWithModel callback)
    {
        _selectCallbackWithModel = std::move(callback);
    }
    const std::shared_ptr<ZQPPayInfoModel> &payModel() const { return _payModel; }
    // Rebuilds the sections, reloads and puts a new service call footer under the table.
    void setModel(const std::shared_ptr<ZQPPayInfoModel> &payModel);
    const std::shared_ptr<ZQPSystemNoticeModel> &noticeModel() const { return _noticeModel; }
    void setNoticeModel(const std::shared_ptr<ZQPSystemNoticeModel> &noticeModel);
    void closeNoticeAction();
    // One entry a section: the pay info, then the open master and other groups.
    const std::vector<sys::ModelPtr> &modelArray() const { return _modelArray; }

    void helpBtnPressed(const std::shared_ptr<ZQPPayMethodModel> &group);
    static void callAction();

    // Shared with the study-coin table: the table's look with the order cell and the banner
    // header registered, the banner header (or an empty one) of section 0, its
    // height, and the plain section footer.
    static void prepareTable(ui::TableView *table);
    static ui::View *noticeHeader(ui::TableView *table,
        const std::shared_ptr<ZQPSystemNoticeModel> &notice, QObject *context,
        const std::function<void()> &close);
    static double noticeHeaderHeight(const std::shared_ptr<ZQPSystemNoticeModel> &notice);
    static ui::View *sectionFooter();

    int numberOfSectionsInTableView(ui::TableView *) override;
    int numberOfRowsInSection(ui::TableView *, int section) override;
    ui::TableViewCell *cellForRowAtIndexPath(ui::TableView *, const ui::IndexPath &ip) override;
    double heightForRowAtIndexPath(ui::TableView *, const ui::IndexPath &ip) override;
    double heightForHeaderInSection(ui::TableView *, int section) override;
    double heightForFooterInSection(ui::TableView *, int section) override;
    ui::View *viewForHeaderInSection(ui::TableView *, int section) override;
    ui::View *viewForFooterInSection(ui::TableView *, int section) override;
    void didSelectRowAtIndexPath(ui::TableView *, const ui::IndexPath &ip) override;

private:
    std::shared_ptr<ZQPPayMethodModel> groupOf(int section) const;
    // The balance shown greyed as the last row of the other group.
    bool isUnusableBalanceRow(const ui::IndexPath &ip) const;
    bool showsUnusableBalance(const std::shared_ptr<ZQPPayMethodModel> &group) const;

    SelectCallbackWithModel _selectCallbackWithModel;
    std::shared_ptr<ZQPPayInfoModel> _payModel;
    std::shared_ptr<ZQPSystemNoticeModel> _noticeModel;
    std::vector<sys::ModelPtr> _modelArray;
};

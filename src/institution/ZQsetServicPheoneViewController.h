// "设置": the institution's two kinds of telephone number, its 400 hotline's numbers and the
// mobile that takes recommended students' notices; a row opens the form for its kind.
#pragma once

#include "framework/BaseViewController.h"
#include "ui/TableView.h"

#include <QPointer>

// One object is page, data source and delegate, so the table's callbacks read the page's state
// directly. Control runs from viewDidLoad to requestServer and tableView, and later from
// didSelectRowAtIndexPath to setServicePhone or showNotice.
class ZQsetServicPheoneViewController : public BaseViewController,
                                        public ui::TableViewDataSource,
                                        public ui::TableViewDelegate {
    Q_OBJECT
public:
    static inline const QString kClassName = QStringLiteral("ZQsetServicPheoneViewController");
    static inline const QString kTitle = QStringLiteral("设置");
    static inline const QString kHotlineTitle = QStringLiteral("机构客服电话");
    static inline const QString kHotlineSubtitle = QStringLiteral("(400接听电话)");
    static inline const QString kHotlineInfo = QStringLiteral("接听学生的400电话咨询");
    static inline const QString kOpportunityTitle = QStringLiteral("推荐生源接单电话");
    static inline const QString kOpportunityInfo
        = QStringLiteral("接收推荐生源的短信通知、电话提醒");
    static inline const QString kNoticeTitle = QStringLiteral("提示");
    static inline const QString kNoticeCancel = QStringLiteral("取消");
    static inline const QString kNoticeConsult = QStringLiteral("电话咨询");
    // The text stops without a full stop because showNotice appends the grouped customer service
    // number right after its last word.
    static inline const QString kNoticeMessage = QStringLiteral(
        "400电话是Orbilo平台向合作机构提供的一项服务，用于Orbilo平台生源直接向机构发起电话咨询。"
        "如需开通400电话服务，请联系当地分公司运营同学，或致电Orbilo客服");
    static constexpr double kRowHeight = 55;

    explicit ZQsetServicPheoneViewController(QObject *parent = nullptr);

    // Also false while the request is running and after it has failed, so false does not prove
    // that the institution has no line.
    bool isHave400() const { return _isHave400; }
    ui::TableView *tableView();

    void requestServer();
    void showNotice();
    void toConsult();
    // `type` is kHotlineType or kOpportunityType of ZQsetPhoneDetailViewController and reaches the
    // form unchanged.
    void setServicePhone(qint64 type);

    int numberOfRowsInSection(ui::TableView *, int section) override;
    ui::TableViewCell *cellForRowAtIndexPath(ui::TableView *, const ui::IndexPath &ip) override;
    double heightForRowAtIndexPath(ui::TableView *, const ui::IndexPath &ip) override;
    double heightForHeaderInSection(ui::TableView *, int section) override;
    double heightForFooterInSection(ui::TableView *, int section) override;
    ui::View *viewForHeaderInSection(ui::TableView *, int section) override;
    void didSelectRowAtIndexPath(ui::TableView *, const ui::IndexPath &ip) override;

protected:
    void viewDidLoad() override;

private:
    bool _isHave400 = false;
    // Null until tableView() first runs, and null again if the table is destroyed with its parent
    // view; tableView() would then build a new one.
    QPointer<ui::TableView> _tableView;
};

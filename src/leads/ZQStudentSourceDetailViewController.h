// 生源详情: one student lead with the rows of its kind, first from the lead list's row and then
// from the platform's detail; marks the lead read, and offers the call-back by virtual number
// and, for a student registered on the platform, the chat.
#pragma once

#include "framework/BaseViewController.h"
#include "leads/StudentSourceModel.h"
#include "sys/Value.h"
#include "ui/TableView.h"

#include <QPointer>

namespace ui {
class Button;
class Label;
}  // namespace ui

class ZQStudentSourceDetailViewController final : public BaseViewController,
                                                  public ui::TableViewDataSource,
                                                  public ui::TableViewDelegate {
    Q_OBJECT
public:
    static inline const QString kClassName = QStringLiteral("ZQStudentSourceDetailViewController");
    static inline const QString kTitle = QStringLiteral("生源详情");
    static inline const QString kUnfilledText = QStringLiteral("学生未填写");
    static inline const QString kSendMessageTitle = QStringLiteral("发消息");
    static inline const QString kCallBackTitle = QStringLiteral("回呼学生");
    static inline const QString kUnregisteredNotice
        = QStringLiteral("该生源尚未注册Orbilo，仅支持电话回拨");
    static inline const QString kTimeFormat = QStringLiteral("yyyy.MM.dd HH:mm");
    // Row labels.
    static inline const QString kSourceRow = QStringLiteral("生源来源");
    static inline const QString kSourcePageRow = QStringLiteral("来源页面");
    static inline const QString kMobileRow = QStringLiteral("电话号码");
    static inline const QString kCallTimeRow = QStringLiteral("拨打时间");
    static inline const QString kRecommendTimeRow = QStringLiteral("留单时间");
    static inline const QString kStudentMsgRow = QStringLiteral("学生留言");
    static inline const QString kNameRow = QStringLiteral("学生姓名");
    static inline const QString kPriceRow = QStringLiteral("价格");
    static inline const QString kLessonWayRow = QStringLiteral("上课方式");
    static inline const QString kAddressRow = QStringLiteral("地址");
    static inline const QString kLessonTimeRow = QStringLiteral("上课时长");
    static inline const QString kDescriptionRow = QStringLiteral("学生备注");
    static inline const QString kStatusRow = QStringLiteral("状态");
    // Keys of a row dictionary of dataArr.
    static inline const QString kRowNameKey = QStringLiteral("name");
    static inline const QString kRowInfoKey = QStringLiteral("info");
    static constexpr double kRowHeight = 44;
    static constexpr double kRegisteredFooterHeight = 80;
    static constexpr double kUnregisteredFooterHeight = 110;
    // The footer before the first answer: the call button alone.
    static constexpr double kFirstFooterHeight = 80;

    explicit ZQStudentSourceDetailViewController(QObject *parent = nullptr);
    ~ZQStudentSourceDetailViewController() override;

    StudentSourceModelPtr model() const { return _model; }
    void setModel(const StudentSourceModelPtr &model) { _model = model; }
    QString key() const { return _key; }
    void setKey(const QString &key) { _key = key; }
    qint64 type() const { return _type; }
    // Stores the kind and rebuilds the rows for it with the opener's values.
    void setType(qint64 type);
    // The rows: dictionaries of "name" and "info", in display order.
    sys::ArrayPtr dataArr() const { return _dataArr; }
    // The "detail" of the last answer.
    bool regest() const { return _regest; }
    qint64 imNumber() const { return _imNumber; }
    // Kept from the answer; not shown.
    QString avatar() const { return _avatar; }

    // "app/recommend/opportunityDetail.do" for key, without an overlay; a failure changes
    // nothing.
    void requestServer();
    // Applies an answer's data: the kind first, then the values, the footer and the table.
    void updateData(const sys::Value &data);
    void updateFootView();
    void callButtonAction();
    // Only for a registered student.
    void sendMessage();

    ui::TableView *tableView() const { return _tableView; }
    ui::View *footView() const { return _footView; }
    ui::Button *callButton() const { return _callButton; }
    // Null unless the student is registered.
    ui::Button *messageButton() const { return _messageButton; }
    ui::Label *noticeLabel() const { return _noticeLabel; }

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;

    int numberOfRowsInSection(ui::TableView *tableView, int section) override;
    ui::TableViewCell *cellForRowAtIndexPath(
        ui::TableView *tableView, const ui::IndexPath &indexPath) override;
    double heightForRowAtIndexPath(
        ui::TableView *tableView, const ui::IndexPath &indexPath) override;
    double heightForHeaderInSection(ui::TableView *tableView, int section) override;
    double heightForFooterInSection(ui::TableView *tableView, int section) override;

private:
    void initData();
    QStringList valuesOfDetail(const sys::Value &detail);
    ui::Button *makeButton(const QString &title, const QString &imageName, const ui::Color &color);
    void buildFootView(double height, bool registered, bool answered);

    StudentSourceModelPtr _model;
    QString _key;
    qint64 _type = StudentSourceModel::kTypePhoneCall;
    sys::ArrayPtr _dataArr;
    bool _regest = false;
    qint64 _imNumber = 0;
    QString _avatar;
    QPointer<ui::TableView> _tableView;
    QPointer<ui::View> _footView;
    QPointer<ui::Button> _callButton;
    QPointer<ui::Button> _messageButton;
    QPointer<ui::Label> _noticeLabel;
};

// One kind of the institution's telephone numbers, loaded, edited and saved: the 400 hotline's
// up to five numbers (kept by the server as one text joined by ",") or the one mobile that takes
// recommended students' notices.
#pragma once

#include "framework/BaseViewController.h"

#include <QPointer>
#include <QStringList>

class ZQsetServerPhoneContentView;
class ZQsetPhoneJieDanContentView;

class ZQsetPhoneDetailViewController : public BaseViewController {
    Q_OBJECT
public:
    static constexpr qint64 kHotlineType = 1;
    static constexpr qint64 kOpportunityType = 2;
    static inline const QString kHotlineTitle = QStringLiteral("机构客服电话");
    static inline const QString kOpportunityTitle = QStringLiteral("推荐生源接单电话");
    static inline const QString kSaveTitle = QStringLiteral("保存");
    static inline const QString kBadMobileText = QStringLiteral("手机号格式不正确");
    static inline const QString kOpportunitySavedText = QStringLiteral("设置成功");
    static inline const QString kHotlineSavedText = QStringLiteral("修改成功");

    explicit ZQsetPhoneDetailViewController(QObject *parent = nullptr);
    ~ZQsetPhoneDetailViewController() override;

    qint64 type() const { return _type; }
    void setType(qint64 type) { _type = type; }
    QString phone400() const { return _phone400; }
    QString phone() const { return _phone; }

    ZQsetServerPhoneContentView *phoneView();
    ZQsetPhoneJieDanContentView *jieDanphoneView();

    // The hotline numbers as the server keeps them: each of the first four that is not blank
    // followed by ",", then the fifth when not blank, texts as typed.
    static QString joinPhone400(const QStringList &fields);

    void requestServer();
    void updatePhone400();
    void updatePhone();
    void saveEditInfo(QObject *sender);

protected:
    void viewDidLoad() override;

private:
    qint64 _type = 0;
    QString _phone400;
    QString _phone;
    QPointer<ZQsetServerPhoneContentView> _phoneView;
    QPointer<ZQsetPhoneJieDanContentView> _jieDanphoneView;
};

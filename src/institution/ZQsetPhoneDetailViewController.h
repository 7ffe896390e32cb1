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
    // A hotline number the 400 line cannot ring, by its field's caption.
    static inline const QString kBadHotlineFormat = QStringLiteral("%@格式不正确");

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
    // A number the 400 line can ring, as the form's notice states them: a mainland mobile
    // (11 digits from 1) or a landline with its area code (0, two or three digits, an optional
    // "-", seven or eight digits).
    static bool isHotlineNumber(const QString &text);
    // The first field whose text is neither blank nor such a number; -1 when there is none.
    static qsizetype firstBadHotlineField(const QStringList &fields);
    // The text the server keeps for the hotline (and the telephone screen reads): up to five
    // numbers of digits, "+" and "-", each followed by "," but the fifth.
    static bool isHotlineText(const QString &text);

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

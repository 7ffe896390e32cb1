// "机构认证": where the institution's certification stands. `type` 0 confirms a submission and
// leads on to the base information, left only with "完成" back to the home tab; any other
// `type` says the institution is certified and links to its data and the operations course.
#pragma once

#include "framework/BaseViewController.h"
#include "ui/Color.h"

#include <QPointer>

namespace ui {
class Label;
class ScrollView;
}  // namespace ui

// The texts and names are static constants shared by all instances. The state of a page is its
// type and its scroll view.
class CertificationInstitutionViewController : public BaseViewController {
    Q_OBJECT
public:
    // Compared with ViewControllerManager::screenClassName() in updateNavArray, so it has to stay
    // equal to the name reported for this class.
    static inline const QString kClassName
        = QStringLiteral("CertificationInstitutionViewController");
    // Used in two places: lookContentBtnClick creates the screen by this name, and updateNavArray
    // removes screens that carry it.
    static inline const QString kFormClassName
        = QStringLiteral("CertificateOrganizationViewController");
    static inline const QString kBaseInfoClassName = QStringLiteral("ZQBaseInfoViewController");
    static inline const QString kTitle = QStringLiteral("机构认证");
    static inline const QString kDoneTitle = QStringLiteral("完成");
    static inline const QString kSubmittedStatus = QStringLiteral("认证资料提交成功！");
    static inline const QString kCertifiedStatus = QStringLiteral("已完成认证");
    static inline const QString kSubmittedDetail
        = QStringLiteral("我们预计在1-3个工作日内完成审核");
    static inline const QString kCertifiedDetailFormat
        = QStringLiteral("%@可以在Orbilo平台被学生搜索到");
    static inline const QString kLookContentTitle = QStringLiteral("查看认证资料>");
    static inline const QString kSubmittedHeading = QStringLiteral("完善信息");
    static inline const QString kCertifiedHeading = QStringLiteral("运营小贴士");
    static inline const QString kSubmittedButton = QStringLiteral("完善基本信息");
    static inline const QString kCertifiedButton = QStringLiteral("进入运营大讲堂");
    static inline const QString kCollegeFormat
        = QStringLiteral("%@/tcenter/obx_college/index?source=obx_college");
    static inline const QString kDoneImageName = QStringLiteral("ic_donesuccess");
    // Other views inside the scroll view should keep clear of the tags from here up, since
    // setUpView finds the previous tip by its tag.
    static constexpr int kTipTagBase = 100;

    explicit CertificationInstitutionViewController(QObject *parent = nullptr);

    qint64 type() const { return _type; }
    // Only stores the value and rebuilds nothing. After the view has loaded, a change would alter
    // what the button and onBack do while the old texts stay on screen.
    void setType(qint64 type) { _type = type; }
    ui::ScrollView *scrollView();

    static QStringList tipsForType(qint64 type);

    void setUpView();
    static void lable(ui::Label *label, double size, const QString &title, const ui::Color &color);
    void lookContentBtnClick();
    void buttonClick1();
    void doneClick(QObject *sender);
    void updateNavArray();
    void showMain();
    void onBack(QObject *sender) override;
    void cancleAction() { }

protected:
    void viewDidLoad() override;

private:
    bool isSubmitted() const { return _type == 0; }

    // A page on which setType was never called counts as submitted.
    qint64 _type = 0;
    // Becomes null when the view is destroyed, so scrollView() never returns a dangling pointer.
    QPointer<ui::ScrollView> _scrollView;
};

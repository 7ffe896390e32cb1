// Congratulates the owner on a newly created institution, lists what certification brings and
// leads on to certify now or to enter the app; it cannot be left any other way.
#pragma once

#include "framework/BaseViewController.h"

#include <QPointer>

namespace ui {
class Button;
class Color;
class Label;
class ScrollView;
}  // namespace ui

class CreatInstitutionSuccessViewController final : public BaseViewController {
    Q_OBJECT
public:
    static inline const QString kTitle = QStringLiteral("创建机构");
    static inline const QString kSuccessText = QStringLiteral("恭喜，您的机构创建成功");
    static inline const QString kHeader = QStringLiteral("机构认证优势");
    static inline const QString kCertifyTitle = QStringLiteral("立即认证机构");
    static inline const QString kLaterTitle = QStringLiteral("稍后认证 进入机构后台");
    static constexpr int kFirstAdvantageTag = 100;
    // What the certification form is opened with: no kind chosen yet, not yet certified.
    static constexpr qint64 kCertificateType = 0;
    static constexpr qint64 kCertificateStatus = 4;
    static const QStringList &advantages();

    explicit CreatInstitutionSuccessViewController(QObject *parent = nullptr);
    ~CreatInstitutionSuccessViewController() override;

    ui::ScrollView *scrollView();
    ui::Button *certifyButton() const { return _certifyButton; }
    ui::Button *laterButton() const { return _laterButton; }

    // Certify now: the certification form on this stack.
    void buttonClick1();
    // Enter the app as after any sign-in: crash reporter, push binding, the main tab bar.
    void buttonClick2();
    // The base screen's back does nothing here.
    void onBack(QObject *sender) override;

    static void lable(
        ui::Label *label, double fontSize, const QString &title, const ui::Color &textColor);

    void viewDidLayoutSubviews() override;

protected:
    void viewDidLoad() override;

private:
    void setUpView();

    QPointer<ui::ScrollView> _scrollView;
    ui::View *_icon = nullptr;
    ui::Label *_successLabel = nullptr;
    ui::View *_divider = nullptr;
    ui::Label *_header = nullptr;
    QList<ui::Label *> _advantageLabels;
    QList<ui::View *> _bullets;
    QPointer<ui::Button> _certifyButton;
    QPointer<ui::Button> _laterButton;
};

// A profile row with the person's logo and name and a daily sign-in button that reads
// " 签到+1" until today's sign-in and " 已签到" after it; a screen that places it sends the
// sign-in from its callback, shows the spinner meanwhile and refreshes the button afterwards.
#pragma once

#include "ui/ActivityIndicatorView.h"
#include "ui/Button.h"
#include "ui/ImageView.h"
#include "ui/Label.h"
#include "ui/TableViewCell.h"

#include <QPointer>

#include <functional>

class MeDetailTableViewCell final : public ui::TableViewCell {
    Q_OBJECT
public:
    static inline const QString kSignInTitle = QStringLiteral(" 签到+1");
    static inline const QString kSignedInTitle = QStringLiteral(" 已签到");
    static inline const QString kSignInImage = QStringLiteral("ic_signIn");
    static inline const QString kSignedInImage = QStringLiteral("ic_signIn_gray");
    static inline const QString kSignInLabel = QStringLiteral("签到");
    static constexpr double kHeight = 90;
    static constexpr double kSpinnerSize = 40;

    using SignInCallback = std::function<void(ui::Button *button)>;

    explicit MeDetailTableViewCell(
        Style style = Style::Default, const QString &reuseIdentifier = QString());

    ui::Label *myNameLbl() const { return _myNameLbl; }
    ui::ImageView *logoImgView() const { return _logoImgView; }
    ui::Button *signInButton() const { return _signInButton; }
    ui::ActivityIndicatorView *loadIndicatorView();

    void setSignInCallback(SignInCallback callback) { _signInCallback = std::move(callback); }
    void refreshSignInButton();
    void signInButtonAction(ui::Button *button);
    void setLoadingEnable(bool loading);

    void layoutSubviews() override;

private:
    void awakeFromNib();

    QPointer<ui::Label> _myNameLbl;
    QPointer<ui::ImageView> _logoImgView;
    QPointer<ui::Button> _signInButton;
    QPointer<ui::ActivityIndicatorView> _loadIndicatorView;
    SignInCallback _signInCallback;
};

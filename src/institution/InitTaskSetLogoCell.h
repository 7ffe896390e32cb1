// The logo row of the initial-task table: the logo picked on this device, the one on the
// server, or the task's default picture, beside the task's introduction.
#pragma once

#include "sys/Value.h"
#include "ui/TableView.h"

class InitTaskSetLogoCell : public ui::TableViewCell {
    Q_OBJECT
public:
    static inline const QString kReuseIdentifier = QStringLiteral("SetLogo");
    static inline const QString kLocalImgPathKey = QStringLiteral("localImgPath");
    static inline const QString kLogoKey = QStringLiteral("logo");
    static inline const QString kUrlKey = QStringLiteral("url");
    static inline const QString kDefaultImageKey = QStringLiteral("DefaultImage");
    static inline const QString kIntroTextKey = QStringLiteral("IntroText");

    explicit InitTaskSetLogoCell(
        Style style = Style::Default, const QString &reuseIdentifier = kReuseIdentifier);

    // The device's unsaved pick ("localImgPath"), the server's data ("logo" "url") and the
    // task's entry ("DefaultImage", "IntroText").
    void setLocalInfo(
        const sys::Value &localInfo, const sys::Value &serverData, const sys::Value &stableData);

    ui::ImageView *logoImgView() const { return _logoImgView; }
    ui::Label *introText() const { return _introText; }

    void layoutSubviews() override;

private:
    ui::ImageView *_logoImgView;
    ui::Label *_introText;
};

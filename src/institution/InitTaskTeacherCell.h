// A teacher invited during the initial tasks: round picture, name, phone and whether the
// invitation has taken effect.
#pragma once

#include "sys/Value.h"
#include "ui/TableView.h"

class InitTaskTeacherCell : public ui::TableViewCell {
    Q_OBJECT
public:
    static inline const QString kReuseIdentifier = QStringLiteral("Teacher");
    static inline const QString kImgUrlKey = QStringLiteral("imgUrl");
    static inline const QString kNameKey = QStringLiteral("name");
    static inline const QString kMobileKey = QStringLiteral("mobile");
    static inline const QString kStatusKey = QStringLiteral("status");
    static inline const QString kActiveText = QStringLiteral("已生效");
    static inline const QString kInactiveText = QStringLiteral("未生效");

    explicit InitTaskTeacherCell(
        Style style = Style::Default, const QString &reuseIdentifier = kReuseIdentifier);

    // One teacher of the server data's "teachers".
    void setInfo(const sys::Value &info);

    ui::ImageView *usrLogo() const { return _usrLogo; }
    ui::Label *usrName() const { return _usrName; }
    ui::Label *usrPhone() const { return _usrPhone; }
    ui::Label *usrState() const { return _usrState; }

    void layoutSubviews() override;

private:
    ui::ImageView *_usrLogo;
    ui::Label *_usrName;
    ui::Label *_usrPhone;
    ui::Label *_usrState;
};

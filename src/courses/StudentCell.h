// One student of a class course: avatar, name and, when someone else attends for the buyer,
// the attendee's name.
#pragma once

#include "framework/ZQListDataCellProtocol.h"

#include "framework/URLImageView.h"

#include "ui/IndexPath.h"
#include "ui/Label.h"
#include "ui/TableView.h"

#include <QPointer>

class StudentCell : public ui::TableViewCell, public ZQListDataCellProtocol {
    Q_OBJECT
public:
    static inline const QString kNibName = QStringLiteral("StudentCell");
    static inline const QString kAgentFormat = QStringLiteral("上课人:%@");
    static inline const QString kPlaceholderImage = QStringLiteral("ic_sm_user_default");
    // Serves as the reported row height and as the base for centring a lone name. The two-line
    // offsets in layoutSubviews are plain numbers and do not follow a change here.
    static constexpr double kCellHeight = 80;
    static constexpr double kAvatarSize = 50;

    explicit StudentCell(const QString &reuseIdentifier = kNibName);

    // Both arguments are ignored: every row has the same height, with or without an attendee.
    static double cellHeightWithInfo(const sys::Value &info, const ui::IndexPath &ip);

    void setCellInfo(const sys::Value &info) override;
    void updateUI();
    void setShowStyle();

    sys::Value dicStudentInfo() const { return _dicStudentInfo; }
    URLImageView *avatarImageView() const { return _avatarImageView; }
    ui::Label *nameLbl() const { return _nameLbl; }
    ui::Label *agentLbl() const { return _agentLbl; }

protected:
    void layoutSubviews() override;

private:
    // The whole record as it was handed in; updateUI reads url, student_name and real_student from
    // it.
    sys::Value _dicStudentInfo;
    // The views are created under the content view; these pointers do not own them.
    QPointer<URLImageView> _avatarImageView;
    QPointer<ui::Label> _nameLbl;
    QPointer<ui::Label> _agentLbl;
};

// A row of the lead list: an orange dot while the lead is unread, the time it arrived, the
// student's name and phone, and the kind of lead on the right.
#pragma once

#include "leads/StudentSourceModel.h"

#include "ui/Label.h"
#include "ui/TableView.h"

#include <QPointer>

class ZQStudentSourceCell : public ui::TableViewCell {
    Q_OBJECT
public:
    static inline const QString kUnknownName = QStringLiteral("未知姓名");
    static inline const QString kTimeFormat = QStringLiteral("MM-dd HH:mm");
    static constexpr double kRowHeight = 65;

    explicit ZQStudentSourceCell(
        Style style = Style::Default, const QString &reuseIdentifier = QString());

    StudentSourceModelPtr model() const { return _model; }
    // Keeps the lead; its texts and read state are applied at the next layout.
    void setModel(const StudentSourceModelPtr &model);
    // The kind text of the lead's type: 1 "400电话", 2 "预约试听", 3 "黄金商机", else empty.
    QString stringWithType() const;
    static QString stringWithType(qint64 type);
    // A lead with a blank key is unread; otherwise its read mark decides.
    static bool isReadLead(const StudentSourceModel &model);

    ui::View *noticeIcon() const { return _noticeIcon; }
    ui::Label *timeLabel() const { return _timeLabel; }
    ui::Label *nameLabel() const { return _nameLabel; }
    ui::Label *phoneLabel() const { return _phoneLabel; }
    ui::Label *typeLabel() const { return _typeLabel; }

    void layoutSubviews() override;

private:
    void setupView();

    StudentSourceModelPtr _model;
    QPointer<ui::View> _noticeIcon;
    QPointer<ui::Label> _timeLabel;
    QPointer<ui::Label> _nameLabel;
    QPointer<ui::Label> _phoneLabel;
    QPointer<ui::Label> _typeLabel;
    QPointer<ui::View> _bottomLine;
};

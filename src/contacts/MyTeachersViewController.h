// "我的老师": the teachers among the account's IM contacts, read once when the screen opens.
#pragma once

#include "contacts/MyContactsViewController.h"

// Supplies the teacher-specific steps to the base class, which drives reading, filing and taps. It
// does not register for contact changes, so after the first read the list stays as it is until
// reloadMyTeachers is called.
class MyTeachersViewController final : public MyContactsViewController {
    Q_OBJECT
public:
    static inline const QString kTitle = QStringLiteral("我的老师");
    static inline const QString kEmptyText = QStringLiteral("暂无老师");
    // Passed along with the contact id whenever a chat is opened from this list.
    static constexpr qint64 kTeacherRole = 0;

    explicit MyTeachersViewController(QObject *parent = nullptr);

    const QList<sys::Value> &dataList() const { return contacts(); }
    void reloadMyTeachers() { reloadList(); }

protected:
    std::function<QList<sys::Value>()> listReader() const override;
    void showRow(ContactListTableViewCell *cell, const ZQContactInfoProtocol &contact) override;
    void openChat(const ZQContactInfoProtocol &contact) override;
    void missedRow(const QString &title, qsizetype count, int row) override;
};

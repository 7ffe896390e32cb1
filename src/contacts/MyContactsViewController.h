// The common frame of the teacher list and the group list: one kind of contact read off the
// main thread, filed under initials with a letter index, searched by name, a tap opening the
// chat. The two lists differ in what they read, how a row looks and which chat a tap opens.
#pragma once

#include "kit/SearchBaseViewController.h"

#include "ui/TableView.h"

#include <QPointer>

#include <functional>

class ContactListSearchHelper;
class ContactListTableViewCell;
class ZQContactInfoProtocol;

class MyContactsViewController : public SearchBaseViewController,
                                 public ui::TableViewDataSource,
                                 public ui::TableViewDelegate {
    Q_OBJECT
public:
    static constexpr double kRowHeight = 54;

    ~MyContactsViewController() override;

    ui::TableView *indexTableView() const { return _indexTableView; }
    const QList<sys::Value> &contacts() const { return _contacts; }
    sys::DictionaryPtr headDic() const { return _headDic; }
    const QStringList &titles() const { return _titles; }
    ContactListSearchHelper *contactSearchHelper() const { return _helper; }

    void updateTitles();
    QList<sys::Value> searchListWithStr(const QString &text) override;

    int numberOfSectionsInTableView(ui::TableView *table) override;
    int numberOfRowsInSection(ui::TableView *table, int section) override;
    ui::TableViewCell *cellForRowAtIndexPath(
        ui::TableView *table, const ui::IndexPath &indexPath) override;
    QStringList sectionIndexTitlesForTableView(ui::TableView *table) override;
    double heightForRowAtIndexPath(ui::TableView *table, const ui::IndexPath &indexPath) override;
    double heightForHeaderInSection(ui::TableView *table, int section) override;
    double heightForFooterInSection(ui::TableView *table, int section) override;
    void didSelectRowAtIndexPath(ui::TableView *table, const ui::IndexPath &indexPath) override;

protected:
    MyContactsViewController(const QString &title, const QString &emptyText, QObject *parent);
    void viewDidLoad() override;

    // Reads the list off the main thread (through the facade) and shows it.
    void reloadList();
    // Made on the main thread, called on a worker: reads the list through the facade as
    // contact elements, touching nothing of the screen.
    virtual std::function<QList<sys::Value>()> listReader() const = 0;
    virtual void showRow(ContactListTableViewCell *cell, const ZQContactInfoProtocol &contact) = 0;
    virtual void openChat(const ZQContactInfoProtocol &contact) = 0;
    // A tap beyond the section's entries.
    virtual void missedRow(const QString &title, qsizetype count, int row);

private:
    void openSearchResult(const sys::Value &item);

    QString _title;
    QString _emptyText;
    QPointer<ui::TableView> _indexTableView;
    ContactListSearchHelper *_helper = nullptr;
    QList<sys::Value> _contacts;
    sys::DictionaryPtr _headDic;
    QStringList _titles;
};

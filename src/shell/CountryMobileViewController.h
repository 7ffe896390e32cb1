// The country list of the number rows: the countries and their calling codes from the server
// in sections sorted by title with a side index; a tapped country goes back to the opener.
#pragma once

#include "framework/BaseViewController.h"
#include "shell/CountryMobileModel.h"
#include "ui/TableView.h"

#include <QHash>
#include <QPointer>
#include <QStringList>

// The opener of the list: it hears the chosen [calling code, index, country code].
class CountryMobileViewControllerDelegate {
public:
    virtual ~CountryMobileViewControllerDelegate();
    virtual void changeTheCountryNumberLabel(const QStringList &country);
};

class CountryMobileViewController final : public BaseViewController,
                                          public ui::TableViewDataSource,
                                          public ui::TableViewDelegate {
    Q_OBJECT
public:
    static inline const QString kTitle = QStringLiteral("选择您的国家");
    static inline const QString kEmptyMessage = QStringLiteral("暂无国家电话号");
    static inline const QString kCellIdentifier = QStringLiteral("phoneNumberCell");

    explicit CountryMobileViewController(QObject *parent = nullptr);
    ~CountryMobileViewController() override;

    CountryMobileViewControllerDelegate *delegate() const;
    void setDelegate(CountryMobileViewControllerDelegate *delegate);
    // Pushes the list over the tab bar on `nav` for `delegate` (the login, registration and
    // recovery screens); nothing without a navigation.
    static void pushOn(
        ui::NavigationController *nav, CountryMobileViewControllerDelegate *delegate);

    ui::TableView *countryTableView() const { return _countryTableView; }
    const sys::DictionaryPtr &resultDic() const { return _resultDic; }
    const QStringList &sectionArray() const { return _sectionArray; }
    QList<CountryMobileModelPtr> section(const QString &title) const
    {
        return _listDic.value(title);
    }

    void requestServer();
    void handleDataToUpdateView();

    int numberOfSectionsInTableView(ui::TableView *tableView) override;
    int numberOfRowsInSection(ui::TableView *tableView, int section) override;
    ui::TableViewCell *cellForRowAtIndexPath(
        ui::TableView *tableView, const ui::IndexPath &indexPath) override;
    QStringList sectionIndexTitlesForTableView(ui::TableView *tableView) override;
    int sectionForSectionIndexTitle(
        ui::TableView *tableView, const QString &title, int index) override;
    double heightForRowAtIndexPath(
        ui::TableView *tableView, const ui::IndexPath &indexPath) override;
    void didSelectRowAtIndexPath(ui::TableView *tableView, const ui::IndexPath &indexPath) override;

protected:
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewDidLayoutSubviews() override;

private:
    void setUpView();

    CountryMobileViewControllerDelegate *_delegate = nullptr;
    QPointer<QObject> _delegateGuard;
    bool _delegateIsObject = false;
    ui::TableView *_countryTableView = nullptr;
    sys::DictionaryPtr _resultDic;
    QStringList _sectionArray;
    QHash<QString, QList<CountryMobileModelPtr>> _listDic;
};

// "来访学生": the first page of the students who recently visited the institution's pages,
// under the header of the opener's visitor summary; a tap opens a chat with the student.
#pragma once

#include "api/ZQData.h"
#include "framework/BaseViewController.h"
#include "sys/Value.h"
#include "ui/Label.h"
#include "ui/TableView.h"

#include <QPointer>

class VisitorList;

// Acts as data source and delegate of its table and as delegate of its VisitorList, and takes
// itself off all three in the destructor. An opener hands over the summary with setDicTitleInfo()
// before the view loads.
class VisitorListViewController final : public BaseViewController,
                                        public ui::TableViewDataSource,
                                        public ui::TableViewDelegate,
                                        public ZQDataDelegate {
    Q_OBJECT
public:
    static inline const QString kClassName = QStringLiteral("VisitorListViewController");
    static inline const QString kTitle = QStringLiteral("来访学生");
    // Takes the days first and the total second, both as quint64: 7 and 12 give "最近7天来访的学生（12）".
    static inline const QString kHeaderFormat = QStringLiteral("最近%lu天来访的学生（%lu）");
    // Text of a newly made label until updateTitles() writes the real numbers.
    static inline const QString kHeaderPlaceholder = QStringLiteral("最近x天来访的学生");
    static inline const QString kHeaderIdentifier = QStringLiteral("headerName");
    static inline const QString kFooterIdentifier = QStringLiteral("footerAndHeader");
    static constexpr qint64 kChatPermission = 23;
    static constexpr qint64 kStudentRole = 2;
    // Leaves 7 above and below the 40 high photo, which the cell centres in its height.
    static constexpr double kRowHeight = 54;
    // Used both as the height reported to the table and for placing the label and lower line
    // inside the header, so these stay in step.
    static constexpr double kHeaderHeight = 30;

    explicit VisitorListViewController(QObject *parent = nullptr);
    ~VisitorListViewController() override;

    const sys::DictionaryPtr &dicTitleInfo() const { return _dicTitleInfo; }
    // Only stores the summary. Once the view has loaded, call updateTitles() to show a new one at
    // once; otherwise it appears with the next successful dataEvent().
    void setDicTitleInfo(const sys::DictionaryPtr &info) { _dicTitleInfo = info; }
    void updateTitles();

    // Null until viewDidLoad() has run, as is tableView().
    VisitorList *visitorList() const { return _visitorList; }
    ui::TableView *tableView() const { return _tableView; }
    // Made on first use.
    ui::Label *nameLabel();

    void dataEvent(ZQData *data, qint64 error, qint64 ope, const QString &error_message,
        const sys::Value &params) override;

    int numberOfRowsInSection(ui::TableView *table, int section) override;
    ui::TableViewCell *cellForRowAtIndexPath(
        ui::TableView *table, const ui::IndexPath &ip) override;
    double heightForRowAtIndexPath(ui::TableView *, const ui::IndexPath &) override
    {
        return kRowHeight;
    }
    double heightForHeaderInSection(ui::TableView *, int section) override;
    double heightForFooterInSection(ui::TableView *, int) override { return 0; }
    ui::View *viewForHeaderInSection(ui::TableView *table, int section) override;
    void didSelectRowAtIndexPath(ui::TableView *table, const ui::IndexPath &ip) override;

protected:
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewDidLayoutSubviews() override;

private:
    sys::DictionaryPtr _dicTitleInfo;
    VisitorList *_visitorList = nullptr;
    // Label and table belong to the view tree once they are placed in it. QPointer turns null when
    // they are deleted there, which the checks in the .cpp file rely on.
    QPointer<ui::Label> _nameLabel;
    QPointer<ui::TableView> _tableView;
};

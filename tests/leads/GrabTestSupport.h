// Test helpers of the grab page and its lists: leads as the server sends them, the scripted
// streaming player, and finders for the rows and sheets on screen.
#pragma once

#include "leads/LeadsTestSupport.h"

#include <QStringList>

class GrabStudentCell;
namespace ui {
class ActionSheet;
class AlertView;
class TableView;
}  // namespace ui

namespace grabtest {

// One lead of "/app/rtb/list.do" in the given state; `extra` (a JSON object text) adds or
// replaces fields.
QByteArray lead(qint64 id, qint64 status, const QByteArray &extra = QByteArray());
// A list page answer with the leads and the total.
QByteArray listAnswer(const QList<QByteArray> &leads, qint64 total = -1);

class GrabFixture : public leadstest::LeadsFixture {
protected:
    void SetUp() override;
    void TearDown() override;

    // The sheet showing now, and a tap on its button titled `title`.
    // A screenshot once the list's pull-to-refresh has scrolled back.
    void shot(const QString &name) const;
    static ui::ActionSheet *sheet();
    static bool tapSheetButton(const QString &title);
    static ui::AlertView *alert();
    static bool tapAlertButton(int index);
    // The rows the table shows, top first.
    static QList<GrabStudentCell *> rows(ui::TableView *table);
};

}  // namespace grabtest

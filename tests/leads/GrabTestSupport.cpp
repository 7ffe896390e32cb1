/*
 * Builds the JSON replies for the grab tests and drives what those tests see on screen. A test
 * joins leads into a list answer and stores it for the local server, and the fixture then finds
 * and taps the resulting sheets, alerts and rows. Set-up adds the leads module and a fake audio
 * player to the base fixture, and tear-down closes leftover dialogs before the base takes the
 * window away. The tap helpers settle the interface after a tap, so callers can check the result
 * directly.
 */
#include "leads/GrabTestSupport.h"

#include "leads/GrabStudentCell.h"
#include "leads/LeadsSetup.h"

#include "sys/media/testing/FakeStreamingAudioPlayer.h"
#include "ui/ActionSheet.h"
#include "ui/AlertView.h"
#include "ui/Button.h"
#include "ui/TableView.h"
#include "ui/testing/Driver.h"

#include <QJsonDocument>
#include <QJsonObject>

#include <algorithm>

namespace grabtest {

QByteArray lead(qint64 id, qint64 status, const QByteArray &extra)
{
    // Values derived from the id keep leads distinct: id 7 gives "P7", "T7" and student number
    // 200007. The phone number's last part is padded to four digits, here 0007.
    QJsonObject item{
        {"purchaseId", QStringLiteral("P%1").arg(id)},
        {"teacherId", QStringLiteral("T%1").arg(id)},
        {"teacherNumber", QStringLiteral("900%1").arg(id)},
        {"teacherName", QStringLiteral("林晓")},
        {"note", QStringLiteral("您好，可以先来试听一节课。")},
        {"status", status},
        {"studentAvatar", QString()},
        {"studentName", QStringLiteral("学生%1").arg(id)},
        {"studentNumber", 200000 + id},
        {"studentTel", QStringLiteral("1380000%1").arg(id, 4, 10, QLatin1Char('0'))},
        {"subject", QStringLiteral("数学")},
        {"price", QStringLiteral("150")},
        {"time", 1765001800000LL},
        {"lessonWay", QStringLiteral("老师上门")},
        {"needTry", true},
        {"address", QStringLiteral("西湖区莫干山路")},
        {"voiceUrl", QString()},
        {"voiceLen", 0},
        {"studentMsg", QStringLiteral("希望老师耐心一些")},
    };
    if (!extra.isEmpty()) {
        // Text that does not parse to an object yields an empty one, so a typing error in extra
        // changes nothing and raises no error. Inserting an existing key replaces its value.
        const QJsonObject more = QJsonDocument::fromJson(extra).object();
        for (auto it = more.begin(); it != more.end(); ++it)
            item.insert(it.key(), it.value());
    }
    return QJsonDocument(item).toJson(QJsonDocument::Compact);
}

QByteArray listAnswer(const QList<QByteArray> &leads, qint64 total)
{
    QByteArray list = "[";
    for (int i = 0; i < leads.size(); ++i)
        list += (i ? "," : "") + leads.at(i);
    list += "]";
    // Any negative total means the number of leads given. Two leads with the default -1 report 2,
    // while two leads with a total of 12 report 12, as if more existed on the server.
    const qint64 count = total < 0 ? leads.size() : total;
    return leadstest::okAnswer("{\"list\": " + list + ", \"has_more\": false, \"next_cursor\": 1, "
        + "\"total_number\": " + QByteArray::number(count) + "}");
}

void GrabFixture::SetUp()
{
    LeadsFixture::SetUp();
    LeadsSetup::install();
    sys::testing::FakeStreamingAudioPlayer::install();
}

void GrabFixture::TearDown()
{
    // Open sheets and alerts are dismissed through their cancel button and without animation,
    // while the window and the app state they may use still exist.
    for (ui::ActionSheet *s : ui::ActionSheet::visibleSheets())
        s->dismissWithClickedButtonIndex(s->cancelButtonIndex(), false);
    for (ui::AlertView *a : ui::AlertView::visibleAlerts())
        a->dismissWithClickedButtonIndex(a->cancelButtonIndex(), false);
    LeadsFixture::TearDown();
    sys::testing::FakeStreamingAudioPlayer::uninstall();
}

void GrabFixture::shot(const QString &name) const
{
    ui::test::advance(1);
    screenshot(name);
}

ui::ActionSheet *GrabFixture::sheet()
{
    const QList<ui::ActionSheet *> sheets = ui::ActionSheet::visibleSheets();
    return sheets.isEmpty() ? nullptr : sheets.last();
}

// Returns false when no sheet is showing, when no button has the title, or when the tap itself
// fails. The first button with a matching title is used.
bool GrabFixture::tapSheetButton(const QString &title)
{
    ui::ActionSheet *shown = sheet();
    if (!shown)
        return false;
    for (int i = 0; i < shown->numberOfButtons(); ++i) {
        if (shown->buttonTitleAtIndex(i) == title) {
            const bool tapped = ui::test::tap(shown->buttonAtIndex(i));
            settle();
            return tapped;
        }
    }
    return false;
}

bool GrabFixture::tapAlertButton(int index)
{
    ui::AlertView *shown = alert();
    if (!shown)
        return false;
    const bool tapped = ui::test::tap(shown->buttonAtIndex(index));
    settle();
    return tapped;
}

ui::AlertView *GrabFixture::alert()
{
    const QList<ui::AlertView *> alerts = ui::AlertView::visibleAlerts();
    return alerts.isEmpty() ? nullptr : alerts.last();
}

// Collects the visible rows from the whole view tree. Hidden ones are skipped, and the rest are
// sorted by their top edge because tree order need not match the order on screen.
QList<GrabStudentCell *> GrabFixture::rows(ui::TableView *table)
{
    QList<GrabStudentCell *> found;
    for (ui::View *v : ui::test::allViews(table)) {
        if (auto *row = qobject_cast<GrabStudentCell *>(v); row && !row->isHidden())
            found.append(row);
    }
    std::sort(found.begin(), found.end(),
        [](GrabStudentCell *a, GrabStudentCell *b) { return a->frame().y() < b->frame().y(); });
    return found;
}

}  // namespace grabtest

// The row edits of the up/down lists and the tap wiring of their reused row buttons.
#include "framework/TableRowEdits.h"
#include "framework/ZQObjectButton.h"

#include "ui/Control.h"

#include <memory>

#include <gtest/gtest.h>

namespace {

// Each row is a dictionary with a single "id" number, enough to follow a row through swaps and
// removals.
sys::ArrayPtr idRows(std::initializer_list<qint64> ids)
{
    sys::ArrayPtr rows = sys::Array::create({});
    for (qint64 id : ids)
        rows->append(sys::Value(sys::Dictionary::create({{"id", sys::Value(id)}})));
    return rows;
}

// Flattens the rows to their ids, so one comparison checks both which rows are left and their
// order.
QList<qint64> idsOf(const sys::ArrayPtr &rows)
{
    QList<qint64> ids;
    for (const sys::Value &row : rows->items())
        ids << row[QStringLiteral("id")].toInt();
    return ids;
}

// Captures the id by value, so the returned predicate stays valid after this function ends.
auto hasId(qint64 id)
{
    return [id](const sys::Value &row) { return row[QStringLiteral("id")].toInt() == id; };
}

}  // namespace

TEST(TableRowEdits, SwapsOnlyRowsInRange)
{
    struct Case {
        qint64 from, to;
        bool swapped;
        QList<qint64> after;
    };
    // An up button asks for row - 1 and a down button for row + 1. From row 0 up gives -1, and
    // from row 2 of three down gives 3; both are refused and the rows stay as they were. An
    // in-range pair such as 0 and 1 turns 1, 2, 3 into 2, 1, 3.
    const Case cases[] = {
        {0, 1, true, {2, 1, 3}},
        {2, 1, true, {1, 3, 2}},
        {0, -1, false, {1, 2, 3}},  // the first row's up
        {2, 3, false, {1, 2, 3}},  // the last row's down
        {-1, 0, false, {1, 2, 3}},
    };
    for (const Case &c : cases) {
        // Built anew for each case, because swapRows changes the array in place and a swap would
        // carry over into the next case.
        const sys::ArrayPtr rows = idRows({1, 2, 3});
        EXPECT_EQ(TableRowEdits::swapRows(nullptr, rows, c.from, c.to), c.swapped)
            << c.from << "->" << c.to;
        EXPECT_EQ(idsOf(rows), c.after) << c.from << "->" << c.to;
    }
    // A missing array is refused like a bad index. The null first argument, used throughout these
    // tests, leaves out the table.
    EXPECT_FALSE(TableRowEdits::swapRows(nullptr, nullptr, 0, 1));
}

TEST(TableRowEdits, RemovesTheMatchingRowAndReportsOnlyTheLastOne)
{
    const sys::ArrayPtr rows = idRows({1, 2});
    int emptied = 0;
    const auto onEmptied = [&emptied] { ++emptied; };
    // No row has id 9, so the result is false, the rows stay and the callback is not run.
    EXPECT_FALSE(TableRowEdits::removeRow(nullptr, rows, hasId(9), onEmptied));
    EXPECT_EQ(idsOf(rows), (QList<qint64>{1, 2}));
    EXPECT_TRUE(TableRowEdits::removeRow(nullptr, rows, hasId(2), onEmptied));
    EXPECT_EQ(idsOf(rows), (QList<qint64>{1}));
    // One row is still left after id 2 went, so the callback has not run yet. Removing id 1 leaves
    // none and runs it once.
    EXPECT_EQ(emptied, 0);
    EXPECT_TRUE(TableRowEdits::removeRow(nullptr, rows, hasId(1), onEmptied));
    EXPECT_TRUE(rows->isEmpty());
    EXPECT_EQ(emptied, 1);
    // No step for an emptied list is fine too.
    EXPECT_TRUE(TableRowEdits::removeRow(nullptr, idRows({4}), hasId(4)));
}

TEST(ZQObjectButtonTap, ARewiredButtonCallsOnlyItsLatestActionWhileTheContextLives)
{
    ZQObjectButton button;
    auto context = std::make_unique<QObject>();
    QObject other;
    QList<QString> calls;
    // Replaced by the third call, which names the same context. The action of the other context
    // stays, since actions are kept per context.
    button.setTapAction(context.get(), [&calls](ZQObjectButton *) { calls << "first"; });
    button.setTapAction(&other, [&calls](ZQObjectButton *) { calls << "other"; });
    button.setTapAction(context.get(), [&calls, &button](ZQObjectButton *sender) {
        EXPECT_EQ(sender, &button);
        calls << "second";
    });
    button.sendActions(ui::Control::kTouchUpInside);
    // One tap runs both remaining actions: "other", wired second, comes before "second", wired
    // last. "first" must not appear, or a reused row button would act for its earlier row as well.
    EXPECT_EQ(calls, (QList<QString>{"other", "second"}));
    calls.clear();
    // Destroying the context drops its action without any call on the button, so the next tap
    // reaches "other" alone.
    context.reset();
    button.sendActions(ui::Control::kTouchUpInside);
    EXPECT_EQ(calls, (QList<QString>{"other"}));
}

TEST(ZQObjectButtonTap, ReadsBackOnlyAValueObject)
{
    ZQObjectButton button;
    EXPECT_TRUE(ZQObjectButton::valueObject(nullptr).isNil());
    EXPECT_TRUE(ZQObjectButton::valueObject(&button).isNil());
    // A plain string is a stored object but not a sys::Value, so it reads back as nil, just like a
    // null button or a button with nothing set.
    button.setObject(QStringLiteral("7"));
    EXPECT_TRUE(ZQObjectButton::valueObject(&button).isNil());
    button.setObject(sys::Value(QStringLiteral("7")));
    EXPECT_EQ(ZQObjectButton::valueObject(&button).toString(), QStringLiteral("7"));
}

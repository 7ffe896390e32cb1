// The drill-down choice chain: dropping deeper levels on a new choice (by identity), appending
// past the depth, the keyed store, the archive round trip; the two small holders.
#include "framework/LevelSelectModel.h"
#include "framework/ScheduleTaskItem.h"
#include "framework/ZQObjectButton.h"

#include "sys/Clock.h"
#include "sys/KeyedArchive.h"

#include "support/TestSupport.h"

#include <gtest/gtest.h>

namespace {

// Drives a drill-down chain and two small value holders through their setters and checks what they
// report afterwards. The chain's depth is read through currentLevel, the index of its deepest
// choice, which is -1 while nothing is chosen. Each call of levelItem makes a new dictionary, so
// two items with the same name are equal in content yet different objects, and the identity checks
// rely on that. The archive test edits the restored model and then looks at the source model,
// while the holder test moves a virtual clock by hand.
sys::Value levelItem(const QString &name)
{
    return sys::Dictionary::create({{QStringLiteral("name"), name}});
}

QString levelName(const sys::Value &v)
{
    // A value without a dictionary, such as a nil level, reads as an empty string, so a comparison
    // fails instead of dereferencing null.
    return v.dictionary() ? v.dictionary()->value(QStringLiteral("name")).toString() : QString();
}

}  // namespace

TEST(LevelSelect, NewChoiceDropsItsLevelAndDeeperOnesSameObjectChangesNothing)
{
    LevelSelectModel m;
    EXPECT_EQ(m.currentLevel(), -1);
    EXPECT_TRUE(m.currentLevelObject().isNil());
    const sys::Value a = levelItem(QStringLiteral("广东")), b = levelItem(QStringLiteral("广州"));
    const sys::Value c = levelItem(QStringLiteral("天河"));
    EXPECT_TRUE(m.setObject(a, 0));
    EXPECT_TRUE(m.setObject(b, 1));
    // A new object at level 0 replaces the first choice and drops level 1 with it: the depth goes
    // from 2 to 1, so currentLevel is 0.
    EXPECT_TRUE(m.setObject(levelItem(QStringLiteral("浙江")), 0));
    EXPECT_EQ(m.currentLevel(), 0);
    EXPECT_EQ(levelName(m.objectForLevel(0)), QStringLiteral("浙江"));
    EXPECT_TRUE(m.objectForLevel(1).isNil());

    m.cancelAllLevel();
    m.setObject(a, 0);
    m.setObject(b, 1);
    m.setObject(c, 2);
    // b is the very object already held at level 1, so c at level 2 must survive.
    m.setObject(b, 1);
    EXPECT_EQ(m.currentLevel(), 2) << "the same object again keeps the deeper choice";
    // An equal but different object is a new choice.
    m.setObject(levelItem(QStringLiteral("广州")), 1);
    EXPECT_EQ(m.currentLevel(), 1);
    EXPECT_TRUE(m.objectForLevel(2).isNil());

    // Levels past the depth or below 0 append at the next free level.
    LevelSelectModel fresh;
    // The chain is empty, so level 5 is past its end and the object lands at level 0.
    fresh.setObject(a, 5);
    EXPECT_EQ(fresh.currentLevel(), 0);
    // Comparing the dictionary pointers shows that the chain holds the object itself and not a
    // copy.
    EXPECT_EQ(fresh.objectForLevel(0).dictionary(), a.dictionary());
    fresh.setObject(b, -1);
    EXPECT_EQ(fresh.currentLevel(), 1);
    EXPECT_TRUE(fresh.objectForLevel(-1).isNil());

    // Removal outside 0..depth-1 changes nothing; nil drops a level only where one exists.
    EXPECT_TRUE(fresh.removeObjectForLevel(-1));
    // The depth is 2, so 2 is the first index outside the chain. Removal still answers true.
    EXPECT_TRUE(fresh.removeObjectForLevel(2));
    EXPECT_EQ(fresh.currentLevel(), 1);
    // A real object at level 4 would be appended here; nil must not become a level of its own.
    fresh.setObject(sys::Value(), 4);
    EXPECT_EQ(fresh.currentLevel(), 1);
    fresh.setObject(sys::Value(), 1);
    EXPECT_EQ(fresh.currentLevel(), 0);
    EXPECT_EQ(fresh.currentLevelObject().dictionary(), a.dictionary());

    // Plain values have no identity: the same text again is the same choice.
    LevelSelectModel texts;
    texts.setObject(QStringLiteral("张老师"), 0);
    texts.setObject(QStringLiteral("钢琴"), 1);
    texts.setObject(QStringLiteral("张老师"), 0);
    EXPECT_EQ(texts.currentLevel(), 1);
}

TEST(LevelSelect, KeyedStoreSurvivesCancelAndTheArchiveRoundTrip)
{
    auto m = std::make_shared<LevelSelectModel>();
    m->setObject(levelItem(QStringLiteral("王老师")), 0);
    m->setObject(levelItem(QStringLiteral("钢琴入门")), 1);
    m->setObject(sys::Value(45), QStringLiteral("minutes"));
    m->setObject(QStringLiteral("一对一"), QStringLiteral("form"));
    // Storing nil under a key clears the entry, so only "minutes" is left to go through the
    // archive.
    m->setObject(sys::Value(), QStringLiteral("form"));
    EXPECT_TRUE(m->objectForKey(QStringLiteral("form")).isNil());

    QString error;
    const QByteArray bytes = sys::KeyedArchive::archive(sys::Value(sys::ObjectPtr(m)), &error);
    ASSERT_FALSE(bytes.isEmpty()) << error.toStdString();
    const sys::Value back = sys::KeyedArchive::unarchive(bytes, &error);
    auto restored = std::dynamic_pointer_cast<LevelSelectModel>(back.object());
    ASSERT_NE(restored, nullptr) << error.toStdString();
    EXPECT_EQ(restored->currentLevel(), 1);
    EXPECT_EQ(levelName(restored->currentLevelObject()), QStringLiteral("钢琴入门"));
    EXPECT_EQ(restored->objectForKey(QStringLiteral("minutes")).toInt(), 45);
    // The restored chain can be edited like the original.
    restored->setObject(levelItem(QStringLiteral("李老师")), 0);
    EXPECT_EQ(restored->currentLevel(), 0);
    // The restored chain dropped its level 1 above; the source still has both levels, so the two
    // share no chain.
    EXPECT_EQ(m->currentLevel(), 1);

    m->cancelAllLevel();
    EXPECT_EQ(m->currentLevel(), -1);
    EXPECT_EQ(m->objectForKey(QStringLiteral("minutes")).toInt(), 45) << "keys stay";
}

TEST(SmallHolders, TaskItemDatesFollowTheClockAndTheButtonCarriesTwoObjects)
{
    testsupport::VirtualClockScope clock(1'700'000'000);
    ScheduleTaskItem item(42);
    EXPECT_EQ(item.taskID(), 42u);
    EXPECT_EQ(item.priority(), 0u);
    EXPECT_DOUBLE_EQ(item.createDate(), sys::Clock::now());
    const double made = item.createDate();
    sys::Clock::advance(30);
    // The clock is already 30 seconds on, so a date touched by setObject would show. The priority
    // set below then gives made + 30.
    item.setObject(QStringLiteral("sync"));
    EXPECT_DOUBLE_EQ(item.createDate(), made) << "only a new priority moves the date";
    item.setPriority(3);
    EXPECT_EQ(item.priority(), 3u);
    EXPECT_DOUBLE_EQ(item.createDate(), made + 30);

    ZQObjectButton button;
    button.setObject(7);
    button.setObject1(QStringLiteral("课程"));
    // any_cast throws on any other type, so this checks the stored type as well as the value.
    EXPECT_EQ(std::any_cast<int>(button.object()), 7);
    EXPECT_EQ(std::any_cast<QString>(button.object1()), QStringLiteral("课程"));
}

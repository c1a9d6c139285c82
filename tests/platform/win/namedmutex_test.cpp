/*
 * Tests NamedMutex through lock files in the runtime folder. The first holder holds it. A later
 * open of the same name, in this process or in another, sees that it existed and does not hold it.
 * A lock file left by a killed holder blocks nobody.
 */
#include "platform/win/namedmutex.h"

#include <gtest/gtest.h>

#include <QFile>

#include "helperprocess.h"
#include "isolatedenv.h"

using win::NamedMutex;

namespace {

// Lock files go to a runtime folder of the test's own.
class NamedMutexTest : public ::testing::Test {
 protected:
  IsolatedEnv env_;
  const TestDir& dir_ = env_.dir();
};

TEST_F(NamedMutexTest, SecondHolderSeesItExistsUntilTheFirstCloses) {
  NamedMutex first(win::kProgramMutexName);
  ASSERT_TRUE(first.held());
  EXPECT_FALSE(first.existedAlready());
  // The lock file is the runtime folder plus the name and ".lock".
  EXPECT_EQ(NamedMutex::lockFile("doqncjf"), dir_.path() + "/doqncjf.lock");
  {
    NamedMutex second("doqncjf");
    EXPECT_TRUE(second.existedAlready());
    EXPECT_FALSE(second.held());
  }
  NamedMutex other("another");
  // A different name is held on its own.
  EXPECT_TRUE(other.held());
  first.close();
  NamedMutex third("doqncjf");
  // Once the first holder closes, the next open of the name holds it.
  EXPECT_TRUE(third.held());
}

TEST_F(NamedMutexTest, ExistsAcrossProcessesAndAKilledHolderBlocksNobody) {
  HelperProcess holder({"mutex", "doqncjf"});
  ASSERT_EQ(holder.readLine(), QString("existed=0 held=1"));
  {
    NamedMutex mine("doqncjf");
    EXPECT_TRUE(mine.existedAlready());
    EXPECT_FALSE(mine.held());
  }
  holder.kill();
  ASSERT_TRUE(QFile::exists(dir_.file("doqncjf.lock")));  // left behind, yet stale
  NamedMutex mine("doqncjf");
  EXPECT_TRUE(mine.held());
  EXPECT_FALSE(mine.existedAlready());

  HelperProcess late({"mutex", "doqncjf"});
  // The helper now finds the lock held by this process.
  EXPECT_EQ(late.readLine(), QString("existed=1 held=0"));
}

}  // namespace

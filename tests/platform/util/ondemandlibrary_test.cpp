// A library loaded at its first use: nothing is loaded by asking whether it is, the first
// symbol loads it once for every thread, and a library that is not there answers null
// without stopping anything.
#include "platform/util/ondemandlibrary.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <thread>
#include <vector>

namespace ondemandlibrary_test {

using util::OnDemandLibrary;

TEST(OnDemandLibrary, LoadsAtTheFirstSymbolOnceForEveryThread) {
  OnDemandLibrary zlib("libz.so.1");
  EXPECT_FALSE(zlib.Loaded());
  std::vector<void*> seen(4, nullptr);
  std::vector<std::thread> threads;
  for (size_t i = 0; i < seen.size(); ++i)
    threads.emplace_back([&, i] { seen[i] = zlib.Symbol("zlibVersion"); });
  for (std::thread& t : threads) t.join();
  ASSERT_TRUE(zlib.Loaded());
  for (void* p : seen) EXPECT_EQ(p, seen[0]);
  auto* version = zlib.Get<decltype(zlibVersion)>("zlibVersion");
  ASSERT_NE(version, nullptr);
  EXPECT_STREQ(version(), ZLIB_VERSION);
  EXPECT_EQ(zlib.Symbol("noSuchFunctionHere"), nullptr);
  EXPECT_TRUE(zlib.Error().empty());
}

TEST(OnDemandLibrary, ALibraryThatIsNotThereAnswersNull) {
  for (const char* name : {"libnosuchlibrary.so", "/nonexistent/folder/libqvplay.so"}) {
    OnDemandLibrary missing(name);
    EXPECT_EQ(missing.Symbol("qvPlayOpen"), nullptr) << name;
    EXPECT_FALSE(missing.Loaded());
    EXPECT_FALSE(missing.Error().empty());
    EXPECT_EQ(missing.Symbol("qvPlayClose"), nullptr) << "tried once, answered the same after";
  }
}

}  // namespace ondemandlibrary_test

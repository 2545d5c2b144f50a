// A library opened at its first use: found symbols, and a missing library that fails the same
// clear way every time, from any thread.
#include <gtest/gtest.h>

#include <thread>
#include <vector>

#include "engine/core/SharedLibrary.h"

namespace {

TEST(SharedLibraryTest, OpensAtTheFirstUseAndFindsItsSymbols) {
  engine::SharedLibrary libm("libm.so.6", "libm", "libc6");
  EXPECT_FALSE(libm.IsOpen()) << "nothing is opened before it is used";
  // Symbol() alone opens the library here, with no Open() call before it. The cast must spell out
  // the C signature of cos, since nothing checks it.
  auto* cosine = reinterpret_cast<double (*)(double)>(libm.Symbol("cos"));
  ASSERT_NE(cosine, nullptr);
  EXPECT_TRUE(libm.IsOpen());
  EXPECT_DOUBLE_EQ(cosine(0.0), 1.0);
  // A name the library lacks gives null but does not count as a load failure, so Error() stays
  // empty.
  EXPECT_EQ(libm.Symbol("no_such_function_here"), nullptr);
  EXPECT_TRUE(libm.Error().empty());
}

TEST(SharedLibraryTest, AMissingLibraryNamesItselfAndItsPackageAndGivesNoSymbols) {
  engine::SharedLibrary missing("libstackbridge-missing.so.9", "Missing", "libmissing9");
  std::vector<std::thread> threads;
  // The start value -1 exposes a slot that was never written. Separate ints let the threads write
  // neighbouring slots without a data race.
  std::vector<int> opened(8, -1);
  for (int i = 0; i < 8; ++i) {
    // i is copied because the loop goes on changing it while the threads run.
    threads.emplace_back([&, i] { opened[static_cast<size_t>(i)] = missing.Open() ? 1 : 0; });
  }
  for (auto& t : threads) t.join();
  for (int o : opened) EXPECT_EQ(o, 0);
  EXPECT_FALSE(missing.IsOpen());
  EXPECT_EQ(missing.Symbol("anything"), nullptr);
  const std::string& error = missing.Error();
  // rfind from position 0 can only match at the start, so this is a prefix test.
  EXPECT_EQ(error.rfind("Missing could not be loaded (", 0), 0u) << error;
  EXPECT_NE(error.find("libstackbridge-missing.so.9"), std::string::npos) << error;
  EXPECT_NE(error.find("; install libmissing9"), std::string::npos) << error;
}

}  // namespace

#include "support/RealDisplay.h"
#include "support/TestEnvironment.h"

#include <cstring>
#include <gtest/gtest.h>

// These tests run on a display of their own with a window manager: what offscreen cannot show (a real
// message box's event loop, the manager's placement and frames, focus and keys through the server).
int main(int argc, char** argv) {
  testing::InitGoogleTest(&argc, argv);
  bool listing = false;
  for (int i = 1; i < argc; ++i)
    listing = listing || std::strcmp(argv[i], "--gtest_list_tests") == 0;
  if (!listing) RealDisplay::Start();
  int result = 0;
  {
    TestEnvironment environment(argc, argv);
    result = RUN_ALL_TESTS();
  }
  if (!listing) RealDisplay::Stop();
  return result;
}

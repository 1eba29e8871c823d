#include "support/RealDisplay.h"
#include "support/TestEnvironment.h"

#include <gtest/gtest.h>

// These tests run on a display of their own with a window manager: what offscreen cannot show (a real
// message box's event loop, the manager's placement and frames, focus and keys through the server).
int main(int argc, char** argv) {
  testing::InitGoogleTest(&argc, argv);
  // Listing the tests needs no display.
  const bool listing = GTEST_FLAG_GET(list_tests);
  if (!listing) RealDisplay::Start();
  int result = 0;
  {
    TestEnvironment environment(argc, argv);
    result = RUN_ALL_TESTS();
  }
  if (!listing) RealDisplay::Stop();
  return result;
}

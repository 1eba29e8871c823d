/*
 * Registers a layer at height 6 that clears PageMedia's movie file test after each test.
 */
#include "browser/PageMedia.h"
#include "support/TestEnvironment.h"

namespace {
const bool registered = AddTestLayer([] {
  TestLayer layer;
  layer.height = 6;
  layer.resetSeams = [] { PageMedia::SetMovieFileTest(nullptr); };
  return layer;
}());
} // namespace

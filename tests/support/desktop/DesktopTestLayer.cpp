/*
 * Registers a layer at height 1 before main runs. After each test it ends KeepAwake and shows the
 * cursor before windows close, and later clears the volume and URL opener seams.
 */
#include "platform/desktop/Cursor.h"
#include "platform/desktop/FileManager.h"
#include "platform/desktop/KeepAwake.h"
#include "platform/desktop/MacAlias.h"
#include "platform/desktop/Volumes.h"
#include "support/TestEnvironment.h"

namespace {
const bool registered = AddTestLayer([] {
  TestLayer layer;
  layer.height = 1;
  layer.releaseInput = [] {
    KeepAwake::End();
    ShowCursorMBS();
  };
  layer.resetSeams = [] {
    SetVolumesForTests(nullptr);
    MacAliasMBS::SetMountedVolumesForTests(nullptr);
    SetUrlOpener(nullptr);
  };
  return layer;
}());
} // namespace

#include "export/ExportJob.h"
#include "support/TestEnvironment.h"

namespace {
const bool registered = AddTestLayer([] {
  TestLayer layer;
  layer.height = 5;
  // A job still running would write into the next test's state.
  layer.stopWork = [] {
    if (ExportJob::Running()) ExportJob::CancelForQuit();
  };
  layer.working = [] { return ExportJob::Running(); };
  return layer;
}());
} // namespace

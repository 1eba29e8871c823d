#pragma once

#include <QString>
#include <memory>

class Runtime;

// What every test process runs in: the offscreen display, the program's classes and file types, scripted
// dialogs. Each test gets a home of its own (configuration, data, cache, runtime and temporary folders
// inside it), removed when it ends; then every window it left is closed and the program's globals and
// test seams are set back, so a test passes alone, after any other, and in any order.
class TestEnvironment {
public:
  TestEnvironment(int& argc, char** argv);
  ~TestEnvironment();
  // The running test's home.
  static QString Home();

private:
  std::unique_ptr<Runtime> runtime_;
};

#pragma once

#include <QString>
#include <memory>

class Runtime;

// What every test process runs in: a private home, configuration, data and runtime folder under a
// temporary folder, the offscreen display, the program's classes and file types, scripted dialogs.
class TestEnvironment {
public:
  TestEnvironment(int& argc, char** argv);
  ~TestEnvironment();
  static QString Home();

private:
  std::unique_ptr<Runtime> runtime_;
};

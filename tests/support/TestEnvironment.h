#pragma once

#include <QString>
#include <functional>
#include <memory>

class Runtime;

// What every test process runs in: the offscreen display, the framework's classes, scripted dialogs.
// Each test gets a home of its own (configuration, data, cache, runtime and temporary folders inside
// it), removed when it ends; then every window it left is closed and the globals and test seams are
// set back, so a test passes alone, after any other, and in any order. The layers above the framework
// add their own start-up and reset (TestLayer), linked only into the test programs that link them.
class TestEnvironment {
public:
  TestEnvironment(int& argc, char** argv);
  ~TestEnvironment();
  // The running test's home.
  static QString Home();

private:
  std::unique_ptr<Runtime> runtime_;
};

// A layer's part of the test environment. Each step runs the framework's part first and then the
// layers' parts from the lowest layer up; an empty step does nothing.
struct TestLayer {
  int height = 0;                     // the layer's place in the stack: 1 for the platform, 2 the shell...
  std::function<void()> start;        // once, at the start of the run
  std::function<void()> releaseInput; // after a test, before its windows close: inhibitions, the cursor
  std::function<void()> stopWork;     // once the windows are closed: jobs asked to end
  std::function<bool()> working;      // whether a job is still running; the reset waits until none is
  std::function<void()> release;      // engines and caches given back
  std::function<void()> resetSeams;   // test seams and settings back as at the start
  std::function<void()> resetGlobals; // the program's globals back as at the start
  std::function<void()> finish;       // once, at the end of the run, before the runtime ends
};
// Called from a static object of the layer's test support, before main runs.
bool AddTestLayer(TestLayer layer);

#pragma once

#include <functional>

// Runs the event loop until the condition holds or the time runs out; returns the condition.
bool WaitUntil(const std::function<bool()>& condition, int timeoutMs = 5000);
// Runs the event loop for a while, deferred deletions included.
void RunEventLoop(int ms = 0);

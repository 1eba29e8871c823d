#pragma once

#include <QByteArray>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <unistd.h>

// While it lives, what the process writes to standard error goes into a pipe of its own; Text() reads
// what came so far. A pipe, not a file: a test that limits file sizes (RLIMIT_FSIZE) still sees every
// line. The destructor puts standard error back.
class StandardErrorCapture {
public:
  StandardErrorCapture() {
    if (::pipe2(pipe_, O_CLOEXEC | O_NONBLOCK) != 0) std::abort();
    std::fflush(stderr);
    saved_ = ::dup(STDERR_FILENO);
    ::dup2(pipe_[1], STDERR_FILENO);
  }
  ~StandardErrorCapture() {
    std::fflush(stderr);
    ::dup2(saved_, STDERR_FILENO);
    ::close(saved_);
    ::close(pipe_[0]);
    ::close(pipe_[1]);
  }
  StandardErrorCapture(const StandardErrorCapture&) = delete;
  StandardErrorCapture& operator=(const StandardErrorCapture&) = delete;

  QByteArray Text() const {
    std::fflush(stderr);
    char buffer[4096];
    for (ssize_t got; (got = ::read(pipe_[0], buffer, sizeof buffer)) > 0;)
      text_.append(buffer, got);
    return text_;
  }

private:
  int pipe_[2] = {-1, -1};
  int saved_ = -1;
  mutable QByteArray text_;
};

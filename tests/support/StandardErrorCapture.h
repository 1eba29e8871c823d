#pragma once

#include <QByteArray>
#include <cstdio>
#include <cstdlib>
#include <unistd.h>

// While it lives, what the process writes to standard error goes to a file of its own; Text() reads
// what came so far. The destructor puts standard error back.
class StandardErrorCapture {
public:
  StandardErrorCapture() {
    char name[] = "/tmp/kavindo-stderr-XXXXXX";
    file_ = ::mkstemp(name);
    if (file_ < 0) std::abort();
    ::unlink(name);
    std::fflush(stderr);
    saved_ = ::dup(STDERR_FILENO);
    ::dup2(file_, STDERR_FILENO);
  }
  ~StandardErrorCapture() {
    std::fflush(stderr);
    ::dup2(saved_, STDERR_FILENO);
    ::close(saved_);
    ::close(file_);
  }
  StandardErrorCapture(const StandardErrorCapture&) = delete;
  StandardErrorCapture& operator=(const StandardErrorCapture&) = delete;

  QByteArray Text() const {
    std::fflush(stderr);
    QByteArray text;
    char buffer[4096];
    for (off_t at = 0;;) {
      const ssize_t got = ::pread(file_, buffer, sizeof buffer, at);
      if (got <= 0) break;
      text.append(buffer, got);
      at += got;
    }
    return text;
  }

private:
  int file_ = -1;
  int saved_ = -1;
};

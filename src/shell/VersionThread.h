#pragma once

#include "platform/framework/Thread.h"

#include <QString>
#include <functional>

// Waits for the version file's download, reads it and offers a new version.
class VersionThread : public Thread {
public:
  // disconnect stops the download that the starter began, when it takes too long.
  explicit VersionThread(std::function<void()> disconnect) : disconnect_(std::move(disconnect)) {}

protected:
  Body Event_Run() override;

private:
  std::function<void()> disconnect_;
};

#pragma once

#include "platform/framework/Thread.h"

#include <QString>
#include <functional>

// Waits for the version file's download, reads it and offers a new version.
class VersionThread : public Thread {
public:
  // disconnect stops the download that the starter began, when it takes too long. offer shows the
  // new version's window, which the thread waits on until it closes.
  VersionThread(std::function<void()> disconnect, std::function<Window&()> offer)
      : disconnect_(std::move(disconnect)), offer_(std::move(offer)) {}

protected:
  Body Event_Run() override;

private:
  std::function<void()> disconnect_;
  std::function<Window&()> offer_;
};

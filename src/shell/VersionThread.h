#pragma once

#include "platform/framework/Thread.h"

#include <QString>

// Waits for the version file's download, reads it and offers a new version.
class VersionThread : public Thread {
protected:
  Body Event_Run() override;
};

#pragma once

#include "platform/framework/Date.h"

#include <QString>

class MenuBar;

// The application object: one instance from start-up to exit.
class Application {
public:
  QString ShortVersion() const;
  QString LongVersion() const;
  // A new date each call, so a caller may change what it gets.
  Date BuildDate() const;

  MenuBar* menuBar = nullptr;
};

Application& App();

/*
 * Supplies the version texts, which the build can override through two macros, the fixed build
 * date, and the single application object, created by the first call that asks for it.
 */
#include "platform/framework/App.h"

#ifndef KAVINDO_SHORT_VERSION
#define KAVINDO_SHORT_VERSION "0"
#endif
#ifndef KAVINDO_LONG_VERSION
#define KAVINDO_LONG_VERSION "Kavindo 0"
#endif

QString Application::ShortVersion() const { return QStringLiteral(KAVINDO_SHORT_VERSION); }
QString Application::LongVersion() const { return QStringLiteral(KAVINDO_LONG_VERSION); }

// The build carries a fixed date: 22 March 2010, 15:02:27 local.
Date Application::BuildDate() const { return Date::FromTotalSeconds(3352114947LL); }

Application& App() {
  static Application app;
  return app;
}

/*
 * Maps a class name to the function that builds the control and to the design keys it may hold. A
 * class must be registered before MakeControl is asked for it, or that throws; DesignKeysOf
 * answers an unknown name with nullopt. Registering a name again replaces both entries.
 */
#include "platform/framework/ControlFactory.h"

#include "platform/framework/Faults.h"

#include <map>

namespace {
std::map<QString, ControlMaker>& makers() {
  // Built on first use, so the map exists however early a class registers.
  static std::map<QString, ControlMaker> registry;
  return registry;
}
std::map<QString, QStringList>& designKeys() {
  static std::map<QString, QStringList> registry;
  return registry;
}
} // namespace

void RegisterControlClass(const QString& className, ControlMaker maker, QStringList keys) {
  makers()[className] = std::move(maker);
  designKeys()[className] = std::move(keys);
}

std::optional<QStringList> DesignKeysOf(const QString& className) {
  const auto found = designKeys().find(className);
  if (found == designKeys().end()) return std::nullopt;
  return found->second;
}

std::unique_ptr<Control> MakeControl(const QString& className, Window& owner, const QString& name, int index) {
  auto found = makers().find(className);
  if (found == makers().end()) throw NilObjectException(("unknown control class " + className).toStdString());
  return found->second(owner, name, index);
}

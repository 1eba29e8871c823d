#include "platform/framework/FaultLog.h"

#include "platform/framework/Faults.h"

#include <cstdio>
#include <cstring>

Q_LOGGING_CATEGORY(FaultCategory, "kavindo.fault", QtWarningMsg)

namespace {
QtMessageHandler earlierHandler = nullptr;

void writeFaults(QtMsgType type, const QMessageLogContext& context, const QString& message) {
  if (context.category && std::strcmp(context.category, FaultCategory().categoryName()) == 0) {
    const QByteArray line = "kavindo: fault in " + message.toLocal8Bit() + '\n';
    std::fwrite(line.constData(), 1, size_t(line.size()), stderr);
    std::fflush(stderr);
    return;
  }
  if (earlierHandler) earlierHandler(type, context, message);
}
} // namespace

void LogFault(const QString& where, const QString& what, int systemError) {
  QString line = where + ": " + what;
  if (systemError != 0)
    line += ": " + QString::fromLocal8Bit(std::strerror(systemError)) + " (errno " + QString::number(systemError) + ")";
  qCWarning(FaultCategory).noquote() << line;
}

void LogFault(const QString& where, const std::exception& fault, int systemError) {
  const auto* known = dynamic_cast<const RuntimeException*>(&fault);
  const QString kind = known ? QString::fromLatin1(known->ClassName()) : QStringLiteral("exception");
  LogFault(where, kind + ": " + QString::fromUtf8(fault.what()), systemError);
}

void InstallFaultOutput() {
  static bool installed = false;
  if (installed) return;
  installed = true;
  earlierHandler = qInstallMessageHandler(writeFaults);
}

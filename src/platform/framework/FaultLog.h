#pragma once

#include <QLoggingCategory>
#include <QString>
#include <exception>

// The cause of a fault, for a user's report or a failing test: the place, the fault's own text and
// the system's error go to standard error. What the user is shown does not change.
Q_DECLARE_LOGGING_CATEGORY(FaultCategory)

// Writes "<where>: <what>[: <system error text> (errno N)]" as one warning of FaultCategory.
// systemError is an errno value; 0 when the system said nothing.
void LogFault(const QString& where, const QString& what, int systemError = 0);
// The same for a caught fault: its class and its own text.
void LogFault(const QString& where, const std::exception& fault, int systemError = 0);

// Sends FaultCategory's messages to standard error whatever Qt's own output is set to; every other
// message goes on to the handler installed before. The run time installs it once.
void InstallFaultOutput();

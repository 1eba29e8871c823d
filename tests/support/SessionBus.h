#pragma once

#include <QByteArray>

// A private session bus for the test program, started at the first call and stopped when the program
// ends; the address is set in DBUS_SESSION_BUS_ADDRESS for the test at hand, which gives it up at its
// end. The process keeps its one connection to the bus (Qt never forgets it), so every test that needs
// a bus shares this one and registers its own services on a connection of its own.
QByteArray UseSessionBus();
void StopSessionBus();

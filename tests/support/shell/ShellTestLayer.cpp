#include "platform/framework/App.h"
#include "shell/MenuBar1.h"
#include "shell/Module1.h"
#include "shell/Resources.h"
#include "shell/Startup.h"
#include "shell/UpdateCheck.h"
#include "support/TestEnvironment.h"

#include <cstdlib>
#include <netinet/in.h>
#include <sys/socket.h>

namespace {
// A loopback port bound for the whole run and never listened on: an update check started by the
// browser window's Open is refused at once, and no test reaches the real server.
int refusingPort() {
  static int port = [] {
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    if (fd < 0 || ::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
        ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length) != 0)
      std::abort();
    return static_cast<int>(ntohs(address.sin_port));
  }();
  return port;
}

QString refusingServer() { return "http://127.0.0.1:" + QString::number(refusingPort()); }

const bool registered = AddTestLayer([] {
  TestLayer layer;
  layer.height = 2;
  layer.start = [] {
    Startup::RegisterClasses();
    Startup::InitFileTypes();
    Startup::NewAppInstance();
    UpdateCheck::SetServerForTesting(refusingServer());
  };
  // A check still running would write into the next test's state.
  layer.working = [] { return UpdateCheck::UnderWay(); };
  layer.resetSeams = [] {
    UpdateCheck::SetServerForTesting(refusingServer());
    UpdateCheck::SetTimeoutForTesting(0);
  };
  layer.resetGlobals = [] {
    MenuBar1::Release();
    Startup::NewAppInstance();
    Startup::InitFileTypes();
    RestoreResourcesForTests();
    Module1 = ModuleState();
  };
  layer.finish = [] { Startup::Release(); };
  return layer;
}());
} // namespace

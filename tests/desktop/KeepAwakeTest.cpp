/*
 * Plays the desktop's screen saver service and checks how KeepAwake takes, holds and returns an
 * inhibit cookie, and when it turns to its fallback. SetUp registers the fake on a second bus
 * connection; calls from KeepAwake arrive in handleMessage while WaitUntil runs the event loop,
 * and the tests read what was recorded there. KeepAwake is driven through static calls, so
 * TearDown ends it while the service still exists. The last test uses no fixture and takes the bus
 * address away instead.
 */
#include "platform/desktop/KeepAwake.h"
#include "support/EventLoop.h"
#include "support/SessionBus.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusVirtualObject>
#include <QGuiApplication>
#include <gtest/gtest.h>

namespace {
// The desktop's screen saver as this test plays it, on a bus of the test's own.
class ScreenSaver : public QDBusVirtualObject {
public:
  QStringList calls;
  QList<unsigned> released;
  // Both flags hold back the reply to Inhibit: with answer false none is ever sent, with
  // answerLater the test sends it through answerNow.
  bool answer = true;
  bool answerLater = false;
  unsigned nextCookie = 42;
  // A reply is built from the call it answers, so the message is kept until then.
  QDBusMessage pending;

  QString introspect(const QString&) const override { return {}; }
  bool handleMessage(const QDBusMessage& message, const QDBusConnection& connection) override {
    if (message.interface() != "org.freedesktop.ScreenSaver") return false;
    calls << message.member();
    if (message.member() == "Inhibit") {
      EXPECT_EQ(message.arguments().value(0).toString(), "Kavindo");
      EXPECT_EQ(message.arguments().value(1).toString(), "Playing a movie full screen");
      // Tells Qt D-Bus that the reply is sent by hand, here or later from answerNow.
      message.setDelayedReply(true);
      if (answerLater || !answer)
        pending = message;
      else
        connection.send(message.createReply(QVariant::fromValue(nextCookie)));
    } else if (message.member() == "UnInhibit") {
      released << message.arguments().value(0).toUInt();
      connection.send(message.createReply());
    }
    return true;
  }
  void answerNow(const QDBusConnection& connection) {
    connection.send(pending.createReply(QVariant::fromValue(nextCookie)));
  }
};

class KeepAwakeTest : public testing::Test {
protected:
  void SetUp() override {
    const QByteArray address = UseSessionBus();
    ASSERT_FALSE(address.isEmpty());
    service = std::make_unique<QDBusConnection>(QDBusConnection::connectToBus(QString::fromUtf8(address), "saver"));
    ASSERT_TRUE(service->isConnected());
    ASSERT_TRUE(service->registerService("org.freedesktop.ScreenSaver"));
    ASSERT_TRUE(service->registerVirtualObject("/org/freedesktop/ScreenSaver", &saver));
  }
  void TearDown() override {
    KeepAwake::End();
    // Gives a call that End may have sent time to arrive before the service name goes.
    RunEventLoop(50);
    // TearDown also runs when an assertion in SetUp fails, and then service may still be null.
    if (service) service->unregisterService("org.freedesktop.ScreenSaver");
    service.reset();
    QDBusConnection::disconnectFromBus("saver");
  }
  ScreenSaver saver;
  std::unique_ptr<QDBusConnection> service;
};

TEST_F(KeepAwakeTest, InhibitsOnceAndGivesTheSameCookieBack) {
  KeepAwake::Begin();
  // No event loop has run yet, so this second Begin comes while the first request is still
  // unanswered.
  KeepAwake::Begin();
  ASSERT_TRUE(WaitUntil([] { return KeepAwake::Cookie() == 42; }));
  EXPECT_EQ(saver.calls, QStringList({"Inhibit"}));
  EXPECT_FALSE(KeepAwake::UsingFallback());
  KeepAwake::End();
  ASSERT_TRUE(WaitUntil([&] { return !saver.released.isEmpty(); }));
  EXPECT_EQ(saver.released, QList<unsigned>({42}));
  EXPECT_EQ(KeepAwake::Cookie(), 0u);
}

TEST_F(KeepAwakeTest, ACookieThatComesAfterTheCloseIsGivenBack) {
  saver.answerLater = true;
  saver.nextCookie = 7;
  KeepAwake::Begin();
  // End must come after the request but before its reply. There is no cookie to return yet, so 7
  // goes back only after answerNow.
  ASSERT_TRUE(WaitUntil([&] { return !saver.calls.isEmpty(); }));
  KeepAwake::End();
  EXPECT_TRUE(saver.released.isEmpty());
  saver.answerNow(*service);
  ASSERT_TRUE(WaitUntil([&] { return !saver.released.isEmpty(); }));
  EXPECT_EQ(saver.released, QList<unsigned>({7}));
  EXPECT_FALSE(KeepAwake::Active());
}

TEST_F(KeepAwakeTest, NoAnswerTakesTheFallback) {
  saver.answer = false;
  KeepAwake::Begin();
  EXPECT_FALSE(KeepAwake::UsingFallback());
  ASSERT_TRUE(WaitUntil([] { return KeepAwake::UsingFallback(); }, KeepAwake::ReplyTimeoutMs + 5000));
  EXPECT_TRUE(KeepAwake::Active());
}

TEST(KeepAwakeWithoutABus, TakesTheFallbackAtOnce) {
  qunsetenv("DBUS_SESSION_BUS_ADDRESS");
  KeepAwake::Begin();
  // No event loop runs after Begin, so the choice has to be made inside Begin itself.
  EXPECT_TRUE(KeepAwake::UsingFallback());
  // Each firing resets the X screen saver; elsewhere (offscreen) there is none and nothing happens.
  UpdateSystemActivity(1);
  EXPECT_EQ(KeepAwake::FallbackResets(), QGuiApplication::platformName() == "xcb" ? 1 : 0);
  KeepAwake::End();
  EXPECT_FALSE(KeepAwake::UsingFallback());
}
} // namespace

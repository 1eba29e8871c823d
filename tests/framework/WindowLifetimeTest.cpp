#include "platform/framework/PushButton.h"
#include "platform/framework/Window.h"
#include "support/EventLoop.h"
#include "support/Input.h"

#include <QJsonDocument>
#include <QMainWindow>
#include <QPointer>
#include <gtest/gtest.h>

namespace {
bool destroyed = false;

// Every handler closes its own window and then lets the event loop run, as one that shows a box does.
class ClosingWindow : public WindowOf<ClosingWindow> {
public:
  static QString ClassName() { return "ClosingWindow"; }
  ~ClosingWindow() override { destroyed = true; }
  // Whether the window was still there once its handler's loop had run.
  bool aliveAfterLoop = false;

  bool Event_KeyDown(const QString&) override {
    closeAndWait();
    return true;
  }
  bool Event_MouseDown(int, int) override {
    closeAndWait();
    return true;
  }

protected:
  QJsonObject Description(const QString&) const override {
    return QJsonDocument::fromJson(R"({"title": "Closing", "width": 300, "height": 200, "controls": [
        {"name": "Button", "class": "PushButton", "left": 10, "top": 10, "width": 80, "height": 24, "caption": "Go"}
      ]})")
        .object();
  }
  void BindEvents() override {
    Bind<PushButton>("Button", [this](PushButton& button) { button.Action = [this] { closeAndWait(); }; });
  }

private:
  friend class WindowOf<ClosingWindow>;
  ClosingWindow() = default;
  void closeAndWait() {
    Close();
    RunEventLoop(30);
    // Read through a flag of the test's own: after a premature delete this object is gone.
    if (!destroyed) aliveAfterLoop = true;
  }
};

TEST(WindowLifetime, AWindowClosedByItsOwnHandlerStaysUntilTheHandlerReturns) {
  const std::vector<std::pair<const char*, std::function<void(ClosingWindow&)>>> routes = {
      {"key", [](ClosingWindow& w) { TypeKey(w.Native(), Qt::Key_A, "a"); }},
      {"click on the background", [](ClosingWindow& w) { ClickAt(w.Content(), QPoint(200, 150)); }},
      {"button", [](ClosingWindow& w) { ClickAt(w.Ctl<PushButton>("Button").Widget(), QPoint(5, 5)); }},
  };
  for (const auto& [route, act] : routes) {
    destroyed = false;
    ClosingWindow& w = ClosingWindow::Instance();
    w.Show();
    const QPointer<QMainWindow> native = w.Native();
    // The flag is read before the handler returns and the object may be gone.
    bool* alive = &w.aliveAfterLoop;
    act(w);
    EXPECT_FALSE(destroyed) << route << ": deleted under its handler";
    if (!destroyed) {
      EXPECT_TRUE(*alive) << route;
    }
    EXPECT_EQ(ClosingWindow::Existing(), nullptr) << route;
    RunEventLoop(30);
    EXPECT_TRUE(destroyed) << route << ": never deleted";
    EXPECT_FALSE(native) << route;
  }
}
} // namespace

#include "shell/UpdateCheck.h"
#include "VersionServer.h"
#include "browser/MainWindow.h"
#include "platform/desktop/FileManager.h"
#include "platform/framework/App.h"
#include "shell/Module1.h"
#include "shell/NewVersionWindow.h"
#include "support/EventLoop.h"
#include "support/ScriptedDialogs.h"

#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QMainWindow>
#include <QTemporaryDir>
#include <QTimer>
#include <ctime>
#include <gtest/gtest.h>

namespace {
// Waits in the event loop proper, so the test itself leaves the processor idle.
void WaitIdle(const std::function<bool()>& done, int timeoutMs) {
  QEventLoop loop;
  QTimer poll;
  poll.setInterval(20);
  QObject::connect(&poll, &QTimer::timeout, &loop, [&] {
    if (done()) loop.quit();
  });
  QTimer::singleShot(timeoutMs, &loop, &QEventLoop::quit);
  poll.start();
  if (!done()) loop.exec();
}

class UpdateCheckTest : public testing::Test {
protected:
  void SetUp() override {
    ASSERT_TRUE(temp_.isValid());
    qputenv("TMPDIR", temp_.path().toUtf8());
    ScriptedDialogs::Install();
    UpdateCheck::SetServerForTesting(server_.Origin());
    main_ = &MainWindow::Instance();
    // Whatever the window's opening started is over before the test begins, and its connection
    // is not taken for the test's.
    Finish();
    Module1.TCPconnected = false;
    baseline_ = server_.Requests();
    Window::SetBeforeOpenObserver([this](Window& w) {
      if (dynamic_cast<NewVersionWindow*>(&w)) ++offers_;
    });
  }
  void TearDown() override {
    Window::SetBeforeOpenObserver(nullptr);
    UpdateCheck::SetTimeoutForTesting(0);
    SetUrlOpener(nullptr);
  }

  // Lets the check under way end, answering No to an offer; gives whether an offer was shown.
  bool Finish() {
    bool offered = false;
    EXPECT_TRUE(WaitUntil([&] {
      if (NewVersionWindow* w = NewVersionWindow::Existing(); w && !w->IsClosed()) {
        offered = true;
        w->PushButton1_Action();
      }
      return !UpdateCheck::UnderWay();
    }));
    RunEventLoop();
    return offered;
  }

  QStringList LeftInTemp() const {
    return QDir(temp_.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System);
  }
  int Requests() const { return server_.Requests() - baseline_; }

  QTemporaryDir temp_;
  VersionServer server_;
  MainWindow* main_ = nullptr;
  int baseline_ = 0;
  int offers_ = 0;
};

const QByteArray own = App().ShortVersion().toUtf8();
} // namespace

TEST_F(UpdateCheckTest, VersionFileDecidesWhetherANewVersionIsOffered) {
  EXPECT_EQ(Module1.downloadsite, server_.Origin() + "/kavindo/kavindo_version.txt");
  struct Case {
    const char* what;
    QByteArray body;
    bool offered;
    QString version, address, features;
  };
  const Case cases[] = {
      {"same version", own + "\nhttps://example.org/get\nFaster::Smaller::Better", false, own,
       "https://example.org/get", "Faster::Smaller::Better"},
      {"lower version", "0.9\nhttps://example.org/get\nOlder", true, "0.9", "https://example.org/get", "Older"},
      {"trailing blank", own + " \nhttps://example.org/get\nx", true, own + " ", "https://example.org/get", "x"},
      {"two lines", "9.9\nhttps://example.org/two\n", true, "9.9", "https://example.org/two", ""},
      {"CR LF, same version", own + "\r\nhttps://example.org/crlf\r\nA::B\r\n", false, own, "https://example.org/crlf",
       "A::B"},
      {"CR alone", "9.7\rhttps://example.org/cr\rC", true, "9.7", "https://example.org/cr", "C"},
  };
  int requests = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    server_.Answer(200, c.body);
    Module1.webFeatures = "from an earlier check";
    offers_ = 0;
    main_->CheckVersion();
    EXPECT_EQ(Finish(), c.offered);
    EXPECT_EQ(offers_, c.offered ? 1 : 0);
    EXPECT_EQ(Requests(), ++requests);
    EXPECT_EQ(Module1.webVersion, c.version);
    EXPECT_EQ(Module1.webAddress, c.address);
    EXPECT_EQ(Module1.webFeatures, c.features);
    EXPECT_FALSE(Module1.StillDownloading);
    EXPECT_TRUE(LeftInTemp().isEmpty()) << LeftInTemp().join(", ").toStdString();
  }
  EXPECT_EQ(server_.LastPath(), "/kavindo/kavindo_version.txt");
  EXPECT_TRUE(ScriptedDialogs::Current().Messages.isEmpty());
}

TEST_F(UpdateCheckTest, AnswersThatAreNoVersionFileShowNothing) {
  struct Case {
    const char* what;
    int status;
    QByteArray body;
  };
  const Case cases[] = {
      {"not found page", 404, "9.9\nhttps://example.org/\n<html>Not Found</html>"},
      {"server error", 500, "9.9\nhttps://example.org/\n"},
      {"empty body", 200, ""},
      {"empty first line", 200, "\nhttps://example.org/\nfeatures"},
      {"one line, no address", 200, "9.8"},
      {"a web page", 200, "<!DOCTYPE html>\n<html><body>Welcome</body></html>\n"},
      {"a version line of 256 characters", 200, QByteArray(256, '9') + "\nhttps://example.org/\n"},
      {"over 64 KiB", 200, "9.9\nhttps://example.org/\n" + QByteArray(64 * 1024, 'x')},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    server_.Answer(c.status, c.body);
    Module1.webVersion = "kept";
    main_->CheckVersion();
    EXPECT_FALSE(Finish());
    EXPECT_EQ(Module1.webVersion, "kept");
    EXPECT_FALSE(Module1.StillDownloading);
    EXPECT_TRUE(LeftInTemp().isEmpty()) << LeftInTemp().join(", ").toStdString();
  }
  EXPECT_EQ(offers_, 0);
  EXPECT_TRUE(ScriptedDialogs::Current().Messages.isEmpty());
}

TEST_F(UpdateCheckTest, ServerThatNeverAnswersEndsAtTheTimeOutWithoutBurningTheProcessor) {
  EXPECT_EQ(UpdateCheck::TimeoutMs(), 30000);
  UpdateCheck::SetTimeoutForTesting(400);
  server_.NeverAnswer();
  const std::clock_t cpuStart = std::clock();
  QElapsedTimer wall;
  wall.start();
  main_->CheckVersion();
  WaitIdle([] { return !UpdateCheck::UnderWay(); }, 5000);
  const double wallMs = static_cast<double>(wall.elapsed());
  const double cpuMs = 1000.0 * static_cast<double>(std::clock() - cpuStart) / CLOCKS_PER_SEC;

  EXPECT_FALSE(UpdateCheck::UnderWay());
  EXPECT_GE(wallMs, 380);
  EXPECT_LT(wallMs, 3000);
  EXPECT_LT(cpuMs, wallMs * 0.3) << cpuMs << " ms of processor in " << wallMs << " ms";
  EXPECT_TRUE(Module1.TCPconnected);
  EXPECT_FALSE(Module1.StillDownloading);
  EXPECT_FALSE(main_->TCPSocket1().IsBusy());
  EXPECT_TRUE(WaitUntil([&] { return server_.OpenConnections() == 0; }));
  EXPECT_TRUE(LeftInTemp().isEmpty()) << LeftInTemp().join(", ").toStdString();
  EXPECT_EQ(offers_, 0);
  EXPECT_TRUE(ScriptedDialogs::Current().Messages.isEmpty());
}

TEST_F(UpdateCheckTest, UnreachableServerShowsNothingAndLeavesNothing) {
  Module1.downloadsite = "http://127.0.0.1:" + QString::number(ClosedPort()) + "/kavindo/kavindo_version.txt";
  main_->CheckVersion();
  EXPECT_FALSE(Finish());
  EXPECT_FALSE(Module1.TCPconnected);
  EXPECT_FALSE(Module1.StillDownloading);
  EXPECT_TRUE(LeftInTemp().isEmpty()) << LeftInTemp().join(", ").toStdString();
  EXPECT_TRUE(ScriptedDialogs::Current().Messages.isEmpty());
}

TEST_F(UpdateCheckTest, ChecksWhileOneIsUnderWayOpenAtMostOneWindow) {
  server_.Answer(200, "9.9\nhttps://example.org/get\nNew");
  server_.SetDelayMs(300);
  main_->CheckVersion();
  main_->CheckVersion();
  RunEventLoop(100);
  main_->CheckVersion();
  ASSERT_TRUE(WaitUntil([] { return NewVersionWindow::Existing() != nullptr; }));
  RunEventLoop(200);
  main_->CheckVersion(); // while the offer is open
  EXPECT_TRUE(Finish());
  EXPECT_EQ(offers_, 1);
  EXPECT_EQ(Requests(), 1);
  EXPECT_TRUE(LeftInTemp().isEmpty());

  // Once the check has ended, the next one runs.
  main_->CheckVersion();
  EXPECT_TRUE(Finish());
  EXPECT_EQ(Requests(), 2);
}

TEST_F(UpdateCheckTest, TheOfferIsModalAndYesOpensTheDownloadPage) {
  std::vector<QUrl> opened;
  SetUrlOpener([&](const QUrl& url) {
    opened.push_back(url);
    return true;
  });
  server_.Answer(200, "9.9\nhttps://example.org/download?v=9.9\nA::B");
  main_->CheckVersion();
  ASSERT_TRUE(WaitUntil([] { return NewVersionWindow::Existing() != nullptr; }));
  NewVersionWindow& w = *NewVersionWindow::Existing();
  EXPECT_EQ(w.Native()->windowModality(), Qt::ApplicationModal);
  EXPECT_TRUE(w.Visible());
  RunEventLoop(50);
  EXPECT_TRUE(UpdateCheck::UnderWay()); // the thread waits for the window
  w.PushButton2_Action();
  EXPECT_TRUE(WaitUntil([] { return !UpdateCheck::UnderWay(); }));
  ASSERT_EQ(opened.size(), 1u);
  EXPECT_EQ(opened[0].toString(), "https://example.org/download?v=9.9");
}

TEST(UpdateCheckSetting, DefaultServerIsReachedOverHttps) {
  UpdateCheck::SetServerForTesting("");
  EXPECT_TRUE(UpdateCheck::VersionFileAddress().startsWith("https://"));
  EXPECT_TRUE(UpdateCheck::VersionFileAddress().endsWith("/kavindo/kavindo_version.txt"));
}

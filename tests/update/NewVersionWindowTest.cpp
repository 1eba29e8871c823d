#include "shell/NewVersionWindow.h"
#include "platform/desktop/FileManager.h"
#include "shell/Module1.h"
#include "support/EventLoop.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QWidget>
#include <gtest/gtest.h>

namespace {
NewVersionWindow& OpenWith(const QString& version, const QString& address, const QString& features) {
  Module1.webVersion = version;
  Module1.webAddress = address;
  Module1.webFeatures = features;
  return NewVersionWindow::Instance();
}

void CloseAndForget(NewVersionWindow& w) {
  w.Close();
  RunEventLoop();
  ASSERT_EQ(NewVersionWindow::Existing(), nullptr);
}
} // namespace

TEST(NewVersionWindow, ShowsTheVersionAndTheFeaturesAsPlainText) {
  NewVersionWindow& w = OpenWith("2.0<b>", "https://example.org/", "One::<i>Two</i>::Three");
  EXPECT_EQ(w.Title(), "Download new version?");
  EXPECT_EQ(w.Width(), 381);
  EXPECT_EQ(w.Height(), 122);
  EXPECT_EQ(w.StaticText1().Text(), "Download a new version?");
  EXPECT_EQ(w.PushButton1().Caption(), "No");
  EXPECT_EQ(w.PushButton2().Caption(), "Yes");
  EXPECT_TRUE(w.PushButton2().IsDefault());
  EXPECT_FALSE(w.PushButton1().IsDefault() || w.PushButton1().IsCancel() || w.PushButton2().IsCancel());
  EXPECT_EQ(w.StaticText3().Text(), "New Features:");
  EXPECT_EQ(w.StaticText2().Text(),
            "There is a new version (2.0<b>) of Kavindo available. Would you like to download this new version?");
  EXPECT_EQ(w.StaticText4().Text(), "One\r<i>Two</i>\rThree");
  EXPECT_EQ(w.StaticText4().ShownText(), "One\n<i>Two</i>\nThree");
  for (QLabel* label : w.Content()->findChildren<QLabel*>())
    EXPECT_EQ(label->textFormat(), Qt::PlainText);
  CloseAndForget(w);
}

TEST(NewVersionWindow, DoubleColonsBecomeLineBreaksFromTheLeft) {
  const std::pair<QString, QString> cases[] = {
      {"", ""}, {"a::b::c", "a\rb\rc"}, {":::", "\r:"}, {"::::", "\r\r"}, {"a:b", "a:b"}, {"::a::", "\ra\r"},
  };
  for (const auto& [features, shown] : cases) {
    NewVersionWindow& w = OpenWith("2.0", "", features);
    EXPECT_EQ(w.StaticText4().Text(), shown) << features.toStdString();
    CloseAndForget(w);
  }
  NewVersionWindow& empty = OpenWith("", "", "");
  EXPECT_EQ(empty.StaticText2().Text(),
            "There is a new version () of Kavindo available. Would you like to download this new version?");
  CloseAndForget(empty);
}

TEST(NewVersionWindow, TriangleSetsTheHeightAndNothingElse) {
  NewVersionWindow& w = OpenWith("2.0", "", "a::b");
  w.ShowApplicationModal();
  EXPECT_FALSE(w.DisclosureTriangle1().Value());
  EXPECT_FALSE(w.StaticText4().Top() < w.Height()); // the features start out of sight
  w.DisclosureTriangle1().SetValue(true);
  EXPECT_EQ(w.Height(), 225);
  EXPECT_EQ(w.Width(), 381);
  EXPECT_EQ(w.StaticText4().Top(), 122);
  w.DisclosureTriangle1().SetValue(false);
  EXPECT_EQ(w.Height(), 122);
  // The heights are absolute: a window the user resized snaps back.
  w.SetSize(400, 300);
  w.DisclosureTriangle1().SetValue(true);
  EXPECT_EQ(w.Height(), 225);
  EXPECT_EQ(w.Width(), 400);
  CloseAndForget(w);
}

TEST(NewVersionWindow, YesOpensOnlyWebAddressesAndAlwaysCloses) {
  std::vector<QUrl> opened;
  SetUrlOpener([&](const QUrl& url) {
    opened.push_back(url);
    return true;
  });
  const std::pair<QString, bool> cases[] = {
      {"https://example.org/download", true},
      {"http://example.org/get?v=2", true},
      {"file:///etc/passwd", false},
      {"", false},
      {"kavindo-update://install", false},
      {"/usr/bin/something", false},
      {"https://", false},
      {"javascript:alert(1)", false},
      {"http://official.example:443@other.example/", false},
      {"https://user@example.org/", false},
      {"https://example.org/get?from=a@b", true},
  };
  for (const auto& [address, opens] : cases) {
    SCOPED_TRACE(address.toStdString());
    opened.clear();
    NewVersionWindow& w = OpenWith("2.0", address, "");
    w.PushButton2_Action();
    RunEventLoop();
    EXPECT_EQ(NewVersionWindow::Existing(), nullptr);
    ASSERT_EQ(opened.size(), opens ? 1u : 0u);
    if (opens) {
      EXPECT_EQ(opened[0].toString(), address);
    }
  }
  opened.clear();
  NewVersionWindow& w = OpenWith("2.0", "https://example.org/", "");
  w.PushButton1_Action();
  RunEventLoop();
  EXPECT_EQ(NewVersionWindow::Existing(), nullptr);
  EXPECT_TRUE(opened.empty());
  SetUrlOpener(nullptr);
}

TEST(NewVersionWindow, ReturnPressesYes) {
  std::vector<QUrl> opened;
  SetUrlOpener([&](const QUrl& url) {
    opened.push_back(url);
    return true;
  });
  NewVersionWindow& w = OpenWith("2.0", "https://example.org/new", "");
  w.ShowApplicationModal();
  RunEventLoop();
  // Pressed on the No button, Return still answers Yes.
  QKeyEvent press(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier, "\r");
  QApplication::sendEvent(w.PushButton1().Widget(), &press);
  RunEventLoop();
  EXPECT_EQ(NewVersionWindow::Existing(), nullptr);
  ASSERT_EQ(opened.size(), 1u);
  EXPECT_EQ(opened[0].toString(), "https://example.org/new");
  SetUrlOpener(nullptr);
}

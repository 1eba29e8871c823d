/*
 * Checks that RevealInFileManager asks a D-Bus file manager to show a file, and opens the
 * containing folder through the URL opener when that fails. SetUp connects to the bus and installs
 * an opener that only records; Serve exports the fake, so until a test calls it there is no
 * service to answer. The request is asynchronous, so the tests run the event loop before they read
 * manager_.shown or opened_.
 */
#include "platform/desktop/FileManager.h"
#include "support/EventLoop.h"
#include "support/Fixtures.h"
#include "support/SessionBus.h"

#include <QDBusConnection>
#include <QDBusContext>
#include <QDBusError>
#include <gtest/gtest.h>

// Reveal against a file manager of the test's own on a private session bus.
namespace {
class FakeFileManager : public QObject, protected QDBusContext {
  Q_OBJECT
  Q_CLASSINFO("D-Bus Interface", "org.freedesktop.FileManager1")
public:
  bool refuse = false;
  QList<QStringList> shown;

public slots:
  void ShowItems(const QStringList& uris, const QString&) {
    // Recorded before the refusal, so a refused request counts in shown too.
    shown.append(uris);
    if (refuse) sendErrorReply(QDBusError::Failed, "cannot show");
  }
};

class RevealTest : public ::testing::Test {
protected:
  void SetUp() override {
    const QByteArray address = UseSessionBus();
    ASSERT_FALSE(address.isEmpty());
    service_ = QDBusConnection::connectToBus(QString::fromLatin1(address), "file-manager");
    ASSERT_TRUE(service_.isConnected());
    SetUrlOpener([this](const QUrl& url) {
      opened_.append(url);
      return true;
    });
  }
  void TearDown() override {
    // The opener captures this, so it must be gone before the fixture is destroyed.
    SetUrlOpener(nullptr);
    service_.unregisterService("org.freedesktop.FileManager1");
    service_.unregisterObject("/org/freedesktop/FileManager1");
    QDBusConnection::disconnectFromBus("file-manager");
  }
  void Serve() {
    // The object comes before the name, so a caller that finds the name also finds the object.
    ASSERT_TRUE(service_.registerObject("/org/freedesktop/FileManager1", &manager_, QDBusConnection::ExportAllSlots));
    ASSERT_TRUE(service_.registerService("org.freedesktop.FileManager1"));
  }

  QDBusConnection service_{QString()};
  FakeFileManager manager_;
  QList<QUrl> opened_;
  Fixtures files_;
};

TEST_F(RevealTest, AnsweringFileManagerGetsTheEncodedAddressWithoutTheWindowWaiting) {
  Serve();
  const QString clip = files_.Text("a b#1.mov");
  RevealInFileManager(FolderItem(clip));
  EXPECT_TRUE(manager_.shown.isEmpty()) << "the call returns before the file manager answers";
  ASSERT_TRUE(WaitUntil([&] { return !manager_.shown.isEmpty(); }));
  // Leaves time for a repeated request or a folder window to show up before the counts are
  // checked.
  RunEventLoop(100);
  ASSERT_EQ(manager_.shown.size(), 1);
  ASSERT_EQ(manager_.shown[0].size(), 1);
  const QString uri = manager_.shown[0][0];
  EXPECT_TRUE(uri.startsWith("file:///")) << uri.toStdString();
  // The space becomes %20 and the # becomes %23; a bare # would start a fragment and cut the file
  // name short.
  EXPECT_TRUE(uri.endsWith("/a%20b%231.mov")) << uri.toStdString();
  EXPECT_TRUE(opened_.isEmpty()) << "no second window";
}

TEST_F(RevealTest, TheFolderOpensOnlyWhenNoFileManagerWillShowTheFile) {
  const QString clip = files_.Text("clip.mov");
  // No service on the bus.
  RevealInFileManager(FolderItem(clip));
  ASSERT_TRUE(WaitUntil([&] { return !opened_.isEmpty(); }));
  EXPECT_EQ(opened_, QList<QUrl>{QUrl::fromLocalFile(files_.Dir())});

  // A file manager that answers with an error.
  opened_.clear();
  manager_.refuse = true;
  Serve();
  RevealInFileManager(FolderItem(clip));
  ASSERT_TRUE(WaitUntil([&] { return !opened_.isEmpty(); }));
  RunEventLoop(50);
  EXPECT_EQ(manager_.shown.size(), 1);
  EXPECT_EQ(opened_, QList<QUrl>{QUrl::fromLocalFile(files_.Dir())});
}
} // namespace

#include "RevealTest.moc"

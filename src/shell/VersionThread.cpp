#include "shell/VersionThread.h"

#include "platform/framework/App.h"
#include "platform/framework/Basics.h"
#include "platform/framework/Faults.h"
#include "platform/framework/Runtime.h"
#include "shell/Module1.h"
#include "shell/UpdateCheck.h"
#include "shell/VersionFile.h"

#include <QFile>

namespace {
// However the body ends, the check is over and its local copy gone.
struct CheckEnding {
  ~CheckEnding() {
    UpdateCheck::RemoveLocalFile();
    UpdateCheck::SetUnderWay(false);
  }
};

// A download that never ends is given up the way a failed one ends.
void abandonDownload(const std::function<void()>& disconnect) {
  if (disconnect) disconnect();
  UpdateCheck::RemoveLocalFile();
  Module1.StillDownloading = false;
}
} // namespace

Thread::Body VersionThread::Event_Run() {
  CheckEnding ending;
  try {
    const bool ended = co_await WaitUntil([] { return !Module1.StillDownloading; }, UpdateCheck::TimeoutMs());
    if (!ended) abandonDownload(disconnect_);

    if (!Module1.TCPconnected) {
      UpdateCheck::RemoveLocalFile();
      co_return;
    }
    const FolderItem f = UpdateCheck::LocalFile();
    if (f.IsNil() || !f.Exists()) co_return;
    QFile stream(f.NativePath());
    if (!stream.open(QIODevice::ReadOnly)) throw NilObjectException("the version file cannot be read");
    const QByteArray content = stream.read(UpdateCheck::MaximumVersionFileLength + 1);
    stream.close();
    UpdateCheck::RemoveLocalFile();
    if (content.size() > UpdateCheck::MaximumVersionFileLength) co_return;

    const VersionFile::Lines lines = VersionFile::Read(content);
    // An answer that is no version file (empty, a web page, an endless first line) offers nothing and
    // changes nothing, as a failed download.
    if (!VersionFile::IsVersionFile(lines)) co_return;
    Module1.webVersion = lines.version;
    Module1.webAddress = lines.address;
    Module1.webFeatures = lines.hasFeatures ? lines.features : QString();

    if (VersionFile::OffersNewVersion(App().ShortVersion(), lines) && offer_) co_await WaitForClose(offer_());
  } catch (const RuntimeException&) {
    Runtime::ReportFaultIn("Version Thread");
  }
}

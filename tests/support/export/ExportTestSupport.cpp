/*
 * Helpers for export tests: they build a job's input, run the job to its end, answer its setup
 * dialog and read back the resulting files. The ExportTest fixture installs fresh scripted dialogs
 * and records the title of each window about to open.
 */
#include "support/export/ExportTestSupport.h"

#include "export/ProgressWindow.h"
#include "platform/framework/FolderItem.h"
#include "support/EventLoop.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QTimer>
#include <gtest/gtest.h>

ExportJobInput InputFor(const QStringList& files, const std::vector<bool>& marks, const QString& destination,
                        const QString& preset) {
  ExportJobInput input;
  for (const QString& f : files)
    input.files.emplace_back(f);
  input.marks = marks;
  input.destination = FolderItem(destination);
  input.preset = preset;
  FakeExportWindow::Instance();
  // The window is looked up at each call, so the job holds no pointer to it.
  input.window = []() -> Window* { return FakeExportWindow::Existing(); };
  input.progress = ProgressWindow::ForJob();
  return input;
}

bool RunJob(const std::shared_ptr<ExportJob>& job) {
  if (!ExportJob::Start(job)) return false;
  // False from RunJob means only that the job was refused at the start. A timeout fails the test
  // through the expectation, yet still returns true.
  EXPECT_TRUE(WaitUntil([] { return !ExportJob::Running(); }, 180000));
  RunEventLoop(20);
  return true;
}

struct DialogAnswerer::Impl {
  QTimer timer;
};

DialogAnswerer::DialogAnswerer(bool ok, std::function<void(QDialog&)> change) : impl_(std::make_unique<Impl>()) {
  // A modal dialog runs its own event loop, in which this timer keeps firing, so the answer comes
  // while the code that opened the dialog is still waiting.
  impl_->timer.setInterval(5);
  QObject::connect(&impl_->timer, &QTimer::timeout, [this, ok, change] {
    auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
    // An answered dialog is hidden, so the visibility check keeps it from being counted or
    // answered twice.
    if (!dialog || dialog->objectName() != "ExporterSetupDialog" || !dialog->isVisible()) return;
    ++Shown;
    if (change) change(*dialog);
    if (ok)
      dialog->accept();
    else
      dialog->reject();
  });
  impl_->timer.start();
}

// Defined here, where Impl is complete. Destroying the timer also ends the callback that captures
// this.
DialogAnswerer::~DialogAnswerer() = default;

QStringList Names(const QString& folder) {
  QStringList names = QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot | QDir::System);
  names.sort();
  return names;
}

QByteArray Bytes(const QString& path) {
  QFile file(path);
  // The marker tells a file that cannot be opened from an empty one.
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

QString ExportSettingsPath() {
  return SpecialFolder::Preferences().Child("Kavindo").NativePath() + "/Kavindo Export Settings";
}

void ExportTest::SetUp() {
  dialogs = &ScriptedDialogs::Install();
  Window::SetBeforeOpenObserver([this](Window& w) { opened.append(w.Title()); });
  out = fx.Path("out");
  QDir().mkpath(out);
}

// The observer captures the fixture, so it must not outlive the test.
void ExportTest::TearDown() { Window::SetBeforeOpenObserver({}); }

QString ExportTest::Long(const QString& name) {
  // 20 seconds at 30 frames a second make 600 frames.
  return fx.Make(name, {"-f", "lavfi", "-i", "testsrc=size=640x480:rate=30:duration=20", "-c:v", "libx264", "-preset",
                        "ultrafast", "-pix_fmt", "yuv420p"});
}

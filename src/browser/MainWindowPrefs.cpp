#include "browser/MainWindow.h"
#include "platform/desktop/MacAlias.h"
#include "platform/framework/App.h"
#include "platform/framework/Basics.h"
#include "platform/framework/Faults.h"
#include "platform/framework/Runtime.h"
#include "shell/Module1.h"
#include "shell/PrefsFile.h"

#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QMainWindow>
#include <QScreen>
#include <QTimer>
#include <algorithm>
#include <chrono>

// The preferences file's bytes are PrefsFile's; these methods map its settings to the window and Module1.

namespace {
// The smallest part of the window that must stay on a screen, so that it can be grabbed.
constexpr int MinVisible = 40;
// How long the window system may take to answer a stored frame; until then the window may report the
// frame it was made or shown with, and the frame asked for is the window's.
constexpr std::chrono::milliseconds FrameAnswerTime(2000);

FolderItem prefsFolder() { return SpecialFolder::Preferences().Child(QStringLiteral("Kavindo")); }
} // namespace

void MainWindow::ApplySettings(const PrefsFile::Settings& s, SettingsParts parts) {
  if (parts.frame) {
    SetPosition(s.left, s.top);
    SetSize(s.width, s.height);
    noteFrameAsked();
  }
  if (parts.pageCount) {
    AutoNumMovies().SetValue(s.automatic);
    // An empty field reads back as 0.
    NumDisplayedMoviesField().SetText(s.count == 0 ? QString() : QString::number(s.count));
  }
  Module1.AutoCheckVersion = s.autoCheckVersion;
  Module1.ShowMovieInfo = s.showMovieInfo;
  Module1.ExtensionsString = s.extensions;
  Module1.SlideShowIsAuto = s.slideShowIsAuto;
  Module1.CrawlDeep = s.crawlDeep;
  Module1.PlayOnRollover = s.playOnRollover;
  if (parts.dragAndKeyHelp) {
    Module1.MoveFilesOnDrag = s.moveFilesOnDrag;
    Module1.HideControlsWindow = s.hideControlsWindow;
  }
  Module1.SlideshowStillDuration = s.stillDuration;
  if (parts.alias) Module1.iPhotoAlias = AliasRecordToString(s.alias);
}

PrefsFile::Settings MainWindow::CurrentSettings() const {
  PrefsFile::Settings s;
  const QRect frame = frameAnswering() ? *prefsFrameAsked_ : QRect(Left(), Top(), Width(), Height());
  s.left = frame.left();
  s.top = frame.top();
  s.width = frame.width();
  s.height = frame.height();
  s.automatic = AutoNumMovies().Value();
  s.count = Val(NumDisplayedMoviesField().Text());
  s.autoCheckVersion = Module1.AutoCheckVersion;
  s.showMovieInfo = Module1.ShowMovieInfo;
  s.extensions = Module1.ExtensionsString;
  s.slideShowIsAuto = Module1.SlideShowIsAuto;
  s.crawlDeep = Module1.CrawlDeep;
  s.playOnRollover = Module1.PlayOnRollover;
  s.moveFilesOnDrag = Module1.MoveFilesOnDrag;
  s.hideControlsWindow = Module1.HideControlsWindow;
  s.stillDuration = Module1.SlideshowStillDuration;
  if (!AliasRecordFromString(Module1.iPhotoAlias, s.alias)) s.alias = QByteArrayLiteral("nil");
  return s;
}

void MainWindow::SetDefaultSettings() {
  // Before the file is read, the window keeps its designed frame and page count, and the drag and
  // key-help settings are left as they are.
  ApplySettings(PrefsFile::Settings(), {.frame = false, .pageCount = false, .dragAndKeyHelp = false});
}

bool MainWindow::frameAnswering() const {
  return prefsFrameAsked_ && std::chrono::steady_clock::now() - prefsFrameAskedAt_ < FrameAnswerTime;
}

void MainWindow::noteFrameAsked() {
  prefsFrameAsked_ = QRect(Left(), Top(), Width(), Height());
  prefsFrameAskedAt_ = std::chrono::steady_clock::now();
}

void MainWindow::notePrefsPlaced() {
  if (prefsAsOpened_.empty()) return;
  PrefsFile::Settings placed = CurrentSettings();
  placed.left = Left();
  placed.top = Top();
  placed.width = Width();
  placed.height = Height();
  prefsAsOpened_.push_back(placed);
}

void MainWindow::notePrefsOpened() {
  if (!prefsAsOpened_.empty()) prefsAsOpened_.push_back(CurrentSettings());
}

void MainWindow::WritePrefs() {
  try {
    // A file this run could not read (a FIFO in its place, one it may not open) may hold settings the
    // window never got.
    if (!prefsWritable_) throw NilObjectException("the preferences file was not read");
    const FolderItem folder = prefsFolder();
    if (folder.IsNil()) return;
    if (!folder.Exists()) QDir().mkpath(folder.NativePath());
    const FolderItem file = folder.Child(QStringLiteral("Kavindo Prefs"));
    if (file.IsNil()) return;

    const PrefsFile::Settings s = CurrentSettings();
    // A file that already holds these settings stays as it is: one read in part (damaged, or from an
    // older version) keeps what this run could not read.
    if (prefsOnDisk_ && file.Exists() && PrefsFile::Unchanged(s, *prefsOnDisk_, prefsAsOpened_)) return;
    if (!prefsDamagedBytes_.isNull()) {
      // What could not be read may still be of use: it is kept before anything replaces it.
      const FolderItem copy = folder.Child(QStringLiteral("Kavindo Prefs.damaged"));
      if (copy.IsNil() || !copy.WriteReplacing(prefsDamagedBytes_))
        throw NilObjectException("the damaged preferences file could not be kept");
      prefsDamagedBytes_ = QByteArray();
    }
    if (!file.WriteReplacing(PrefsFile::Write(App().ShortVersion(), s)))
      throw NilObjectException("the preferences file could not be written");
    prefsOnDisk_ = s;
    prefsAsOpened_.clear();
  } catch (const RuntimeException&) {
    Runtime::ReportFaultIn("Write Prefs");
  }
}

void MainWindow::SavePrefs() {
  if (prefsWritable_) WritePrefs();
}

bool MainWindow::ReadPrefs() {
  try {
    const FolderItem folder = prefsFolder();
    if (folder.IsNil()) throw NilObjectException("no preferences folder");
    const FolderItem file = folder.Child(QStringLiteral("Kavindo Prefs"));
    if (file.IsNil() || !file.Exists()) {
      prefsWritable_ = true;
      return false;
    }
    // Read only from a regular file, without blocking: a FIFO in its place would stop start-up.
    QByteArray data;
    if (!PrefsFile::ReadBytes(file.NativeBytes(), data))
      throw NilObjectException("the preferences file cannot be opened");
    const PrefsFile::Stored s = PrefsFile::Read(data);
    const PrefsFile::Settings held = PrefsFile::ReadOver(CurrentSettings(), s);

    const QRect designed(Left(), Top(), Width(), Height());
    if (s.width || s.height) SetSize(held.width, held.height);
    if (s.left || s.top) SetPosition(held.left, held.top);
    // A frame from another screen set-up, or a damaged one, comes back where the window can be reached:
    // its top edge, where the title bar sits, on a screen's free area, and no larger than that area.
    // Otherwise the window keeps its designed size and place.
    const QList<QScreen*> screens = QGuiApplication::screens();
    if (!screens.isEmpty()) {
      const QRect titleBar(Left(), Top(), Width(), 1);
      const auto home = std::find_if(screens.begin(), screens.end(), [&](QScreen* screen) {
        return screen->availableGeometry().intersected(titleBar).width() >= MinVisible;
      });
      if (home == screens.end()) {
        SetSize(designed.width(), designed.height());
        SetPosition(designed.left(), designed.top());
      } else {
        const QRect area = (*home)->availableGeometry();
        if (Width() > area.width() || Height() > area.height())
          SetSize(std::min(Width(), area.width()), std::min(Height(), area.height()));
      }
    }

    if (s.automatic) AutoNumMovies().SetValue(held.automatic);
    if (s.count && !AutoNumMovies().Value()) NumDisplayedMoviesField().SetText(QString::number(*s.count));
    // A setting the file does not hold reads over as the one before; a record "nil", or none, leaves
    // the one before exactly as it was.
    ApplySettings(held, {.frame = false,
                         .pageCount = false,
                         .dragAndKeyHelp = true,
                         .alias = s.alias && *s.alias != QByteArrayLiteral("nil")});
    prefsOnDisk_ = held;
    // The frame the file gave, or the designed one when it gave none, until the window system answers.
    noteFrameAsked();
    prefsAsOpened_ = {CurrentSettings()};
    // Once the window system has had its time, the frame it placed the window at is the file's too.
    QTimer::singleShot(FrameAnswerTime, Qt::PreciseTimer, Native(), [this] { notePrefsPlaced(); });
    prefsWritable_ = true;
    if (s.damaged) {
      // Every field read whole is applied; the bytes are kept beside the file before a write over it.
      prefsDamagedBytes_ = data;
      throw OutOfBoundsException("the preferences file is damaged");
    }
    return true;
  } catch (const RuntimeException&) {
    Runtime::ReportFaultIn("Read Prefs");
  }
  return false;
}

void MainWindow::RestoreDefaults() {
  try {
    ApplySettings(PrefsFile::Settings());
    WritePrefs();
  } catch (const RuntimeException&) {
    Runtime::ReportFaultIn("Write Prefs");
  }
}

/*
 * Saves and restores the main window's frame, its movie count controls and the shared settings in
 * Module1. WritePrefs gathers the values and writes them as one block of bytes; ReadPrefs parses
 * the file into a StoredPrefs first and then applies the fields that were found. The file has no
 * field tags, so the order of writes in WritePrefs must match the order of reads in parsePrefs,
 * and the layout in PrefsFile.cpp must match both.
 */
#include "browser/MainWindow.h"
#include "platform/desktop/MacAlias.h"
#include "platform/framework/App.h"
#include "platform/framework/Basics.h"
#include "platform/framework/BinaryStream.h"
#include "platform/framework/Dialogs.h"
#include "shell/Module1.h"

#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QScreen>
#include <algorithm>
#include <optional>

// "Kavindo Prefs": integers big-endian and signed, Booleans one byte, short strings a length byte and
// UTF-8 bytes. Fields 1-8 are the fixed part; four optional groups follow (see ReadPrefs).

namespace {
// A preferences file is a few hundred bytes; nothing beyond this is read.
constexpr qint64 maxPrefsBytes = 1 << 20;
// The smallest part of the window that must stay on a screen, so that it can be grabbed.
constexpr int minVisible = 40;

// Values beyond a 16-bit field are clamped, never wrapped.
int clamp16(double value) { return CInt(std::clamp(value, -32768.0, 32767.0)); }

class Writer : public BinaryWriter {
public:
  void Int16(double value) { Int(clamp16(value), 2); }
  void Bool(bool value) { Int(value ? 1 : 0, 1); }
};

// Each read gives an empty optional when the base reader has no value, so a missing field stays
// distinct from a stored zero or false.
class Reader : public BinaryReader {
public:
  using BinaryReader::BinaryReader;
  std::optional<int> Int16() {
    const auto v = Int(2);
    return v ? std::optional<int>(static_cast<int>(*v)) : std::nullopt;
  }
  std::optional<bool> Bool() {
    const auto v = UInt(1);
    return v ? std::optional<bool>(*v != 0) : std::nullopt;
  }
  std::optional<QByteArray> ShortString() {
    // The length byte limits the text to 255 bytes; a length of 3 takes four bytes from the file
    // in all.
    const auto n = UInt(1);
    return n ? Bytes(static_cast<int64_t>(*n)) : std::nullopt;
  }
};

// What a file holds: the fixed part field by field, each optional group only when complete.
struct StoredPrefs {
  std::optional<int> left, top, width, height;
  std::optional<bool> automatic;
  std::optional<int> count;
  std::optional<bool> autoCheckVersion;
  struct Group1 {
    bool showMovieInfo;
    QString extensions;
    bool slideShowIsAuto;
    bool crawlDeep;
  };
  std::optional<Group1> group1;
  std::optional<bool> playOnRollover;
  std::optional<std::pair<bool, bool>> group3;
  struct Group4 {
    int stillDuration;
    QByteArray alias;
  };
  std::optional<Group4> group4;
};

StoredPrefs parsePrefs(const QByteArray& data) {
  StoredPrefs s;
  Reader r(data);
  // The version text is read only to move past it; its value is not compared with anything.
  if (!r.ShortString()) return s;
  // The tests ask whether a value was read, not whether it is nonzero. Reading stops at the first
  // missing field, so a file that ends after top keeps left and top and leaves the rest empty.
  if (!(s.left = r.Int16()) || !(s.top = r.Int16()) || !(s.width = r.Int16()) || !(s.height = r.Int16())) return s;
  if (!(s.automatic = r.Bool()) || !(s.count = r.Int16()) || !(s.autoCheckVersion = r.Bool())) return s;

  // Ending here is a normal, shorter file. With a three-byte version text the fixed part is 4 + 8
  // + 1 + 2 + 1 = 16 bytes.
  if (r.AtEnd()) return s;
  const auto showInfo = r.Bool();
  const auto extensions = r.ShortString();
  const auto slideAuto = r.Bool();
  const auto deep = r.Bool();
  // A partial group is dropped whole, and the groups after it are not read because their starting
  // point is unknown.
  if (!showInfo || !extensions || !slideAuto || !deep) return s;
  s.group1 = StoredPrefs::Group1{*showInfo, QString::fromUtf8(*extensions), *slideAuto, *deep};

  if (r.AtEnd()) return s;
  if (!(s.playOnRollover = r.Bool())) return s;

  if (r.AtEnd()) return s;
  const auto move = r.Bool();
  const auto hide = r.Bool();
  if (!move || !hide) return s;
  s.group3 = std::make_pair(*move, *hide);

  if (r.AtEnd()) return s;
  const auto still = r.Int16();
  // The alias length takes four bytes, so the record is not held to the 255 bytes of a short
  // string.
  const auto length = r.UInt(4);
  if (!still || !length) return s;
  const auto alias = r.Bytes(static_cast<int64_t>(*length));
  if (!alias) return s;
  s.group4 = StoredPrefs::Group4{*still, *alias};
  return s;
}

// The result may be nil, so both callers test it before using its path.
FolderItem prefsFolder() { return SpecialFolder::Preferences().Child(QStringLiteral("Kavindo")); }
} // namespace

void MainWindow::WritePrefs() {
  try {
    const FolderItem folder = prefsFolder();
    if (folder.IsNil()) return;
    // On a first run the folder may not exist yet; mkpath also creates missing parents.
    if (!folder.Exists()) QDir().mkpath(folder.NativePath());
    const FolderItem file = folder.Child(QStringLiteral("Kavindo Prefs"));
    if (file.IsNil()) return;

    Writer w;
    w.ShortString(App().ShortVersion());
    w.Int16(Left());
    w.Int16(Top());
    w.Int16(Width());
    w.Int16(Height());
    w.Bool(AutoNumMovies().Value());
    // The field's text goes through Val and is then clamped, so a typed 50000 is stored as 32767.
    w.Int16(Val(NumDisplayedMoviesField().Text()));
    w.Bool(Module1.AutoCheckVersion);
    w.Bool(Module1.ShowMovieInfo);
    w.ShortString(Module1.ExtensionsString);
    w.Bool(Module1.SlideShowIsAuto);
    w.Bool(Module1.CrawlDeep);
    w.Bool(Module1.PlayOnRollover);
    w.Bool(Module1.MoveFilesOnDrag);
    w.Bool(Module1.HideControlsWindow);
    w.Int16(Module1.SlideshowStillDuration);
    QByteArray alias;
    // A string that yields no alias record is stored as the three bytes "nil", which ReadPrefs
    // takes as no record.
    if (!AliasRecordFromString(Module1.iPhotoAlias, alias)) alias = QByteArrayLiteral("nil");
    w.Int(alias.size(), 4);
    w.Bytes(alias);

    // A failed write is thrown as the exception caught below, so the user gets the same message as
    // for a nil object.
    if (!file.WriteReplacing(w.Data)) throw NilObjectException("the preferences file could not be written");
  } catch (const NilObjectException&) {
    MsgBox("NilObject in Write Prefs");
  } catch (const OutOfBoundsException&) {
    MsgBox("OutOfBounds in Write Prefs");
  }
}

bool MainWindow::ReadPrefs() {
  try {
    const FolderItem folder = prefsFolder();
    if (folder.IsNil()) throw NilObjectException("no preferences folder");
    const FolderItem file = folder.Child(QStringLiteral("Kavindo Prefs"));
    // A missing file is an ordinary first run: the answer is false and no message appears.
    if (file.IsNil() || !file.Exists()) return false;
    QFile in(file.NativePath());
    if (!in.open(QIODevice::ReadOnly)) throw NilObjectException("the preferences file cannot be opened");
    const QByteArray data = in.read(maxPrefsBytes);
    in.close();
    const StoredPrefs s = parsePrefs(data);

    // Presence is tested here, so a stored 0 still counts. If the data ended between width and
    // height, the window keeps its current height.
    if (s.width || s.height) SetSize(s.width.value_or(Width()), s.height.value_or(Height()));
    if (s.left || s.top) SetPosition(s.left.value_or(Left()), s.top.value_or(Top()));
    // A frame from another screen set-up comes back where the window can be reached.
    const QRect frame(Left(), Top(), Width(), Height());
    const QList<QScreen*> screens = QGuiApplication::screens();
    // With no screens listed the frame counts as reachable, which also keeps the primary screen
    // from being used when there is none. On a single screen starting at 0, a window 852 wide at
    // left -820 shows only 32 pixels, fewer than 40, and is moved.
    const bool reachable = screens.isEmpty() || std::any_of(screens.begin(), screens.end(), [&](QScreen* screen) {
                             const QRect seen = screen->geometry().intersected(frame);
                             return seen.width() >= minVisible && seen.height() >= minVisible;
                           });
    if (!reachable) {
      const QRect home = QGuiApplication::primaryScreen()->availableGeometry();
      SetPosition(home.left() + 30, home.top() + 50);
    }

    if (s.automatic) AutoNumMovies().SetValue(*s.automatic);
    // The check box must be set first, since its new value decides whether the count is used. A
    // file with automatic on and a count of 12 leaves the field untouched.
    if (s.count && !AutoNumMovies().Value()) NumDisplayedMoviesField().SetText(QString::number(*s.count));
    if (s.autoCheckVersion) Module1.AutoCheckVersion = *s.autoCheckVersion;
    // An absent group leaves the current Module1 values in place, so defaults must be set before
    // this call.
    if (s.group1) {
      Module1.ShowMovieInfo = s.group1->showMovieInfo;
      Module1.ExtensionsString = s.group1->extensions;
      Module1.SlideShowIsAuto = s.group1->slideShowIsAuto;
      Module1.CrawlDeep = s.group1->crawlDeep;
    }
    if (s.playOnRollover) Module1.PlayOnRollover = *s.playOnRollover;
    if (s.group3) {
      Module1.MoveFilesOnDrag = s.group3->first;
      Module1.HideControlsWindow = s.group3->second;
    }
    if (s.group4) {
      Module1.SlideshowStillDuration = s.group4->stillDuration;
      // Exactly the three bytes "nil": an empty record or "NIL" is a record.
      if (s.group4->alias != QByteArrayLiteral("nil")) Module1.iPhotoAlias = AliasRecordToString(s.group4->alias);
    }
    // True means that a file was opened and read, even if damaged data supplied few fields or
    // none.
    return true;
  } catch (const NilObjectException&) {
    MsgBox("NilObject in Read Prefs");
  } catch (const OutOfBoundsException&) {
    MsgBox("OutOfBounds in Read Prefs");
  }
  return false;
}

void MainWindow::RestoreDefaults() {
  try {
    SetPosition(30, 50);
    SetSize(852, 480);
    AutoNumMovies().SetValue(true);
    NumDisplayedMoviesField().SetText(QString());
    SetDefaultSettings();
    Module1.MoveFilesOnDrag = false;
    Module1.HideControlsWindow = false;
    // Saving comes last because WritePrefs reads the values back from the controls, the window and
    // Module1.
    WritePrefs();
  } catch (const NilObjectException&) {
    MsgBox("NilObject in Write Prefs");
  } catch (const OutOfBoundsException&) {
    MsgBox("OutOfBounds in Write Prefs");
  }
}

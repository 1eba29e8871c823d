/*
 * Checks how the export settings travel between Module1.ExportSettings and their file in the
 * preferences folder. The tests plant bytes with put, call ReadExportSettings or
 * WriteExportSettings, then look at the text in memory, the bytes on disk and the dialogs shown. A
 * missing file, an empty one, one that is too long and one that cannot be opened each have their
 * own outcome. Memory and disk both outlive a call, so a test sets both before it relies on them.
 */
#include "export/ExportSettingsFile.h"
#include "platform/desktop/MacAlias.h"
#include "platform/media/ExporterSettings.h"
#include "platform/media/QTMovieExporterMBS.h"
#include "shell/Module1.h"
#include "support/ScriptedDialogs.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <functional>
#include <gtest/gtest.h>

namespace {

QString folder() { return SpecialFolder::Preferences().Child("Kavindo").NativePath(); }
QString file() { return folder() + "/Kavindo Export Settings"; }

// Truncates what was there, so the file holds exactly these bytes. A failed ASSERT leaves only
// this helper, not the test that called it.
void put(const QByteArray& bytes) {
  QDir().mkpath(folder());
  QFile f(file());
  ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
  f.write(bytes);
}

// The marker keeps a file that cannot be opened apart from an empty one.
QByteArray content() {
  QFile f(file());
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

TEST(ExportSettingsFile, NoFolderIsCreatedAndTheValueStays) {
  auto& dialogs = ScriptedDialogs::Install();
  // The test depends on a preferences folder where nothing has made this one yet.
  ASSERT_FALSE(QDir(folder()).exists());
  Module1.ExportSettings = "kept";
  ReadExportSettings();
  EXPECT_TRUE(QDir(folder()).exists());
  EXPECT_TRUE(QDir(folder()).isEmpty());
  EXPECT_EQ(Module1.ExportSettings, "kept");
  EXPECT_TRUE(dialogs.Messages.isEmpty());
}

// An empty file is a successful read of nothing and replaces the old value, whereas a missing file
// leaves it alone.
TEST(ExportSettingsFile, EmptyFileEmptiesTheSettings) {
  put(QByteArray());
  Module1.ExportSettings = "before";
  ReadExportSettings();
  EXPECT_EQ(Module1.ExportSettings, "");
}

TEST(ExportSettingsFile, ShorterOverLongerAndEveryByteSurvives) {
  Module1.ExportSettings = QString(500, 'x');
  WriteExportSettings();
  // The 500 bytes are there so that the 7 written next would show a tail if the file were not cut
  // to its new length.
  EXPECT_EQ(content().size(), 500);
  // The length is given because the second byte is zero, where a plain C string would end. The
  // bytes from 0x80 up do not form valid UTF-8, so a text conversion on the way would change them.
  QByteArray odd("a\0b\xff\xfe\x80z", 7);
  Module1.ExportSettings = AliasRecordToString(odd);
  WriteExportSettings();
  EXPECT_EQ(content(), odd);
  Module1.ExportSettings.clear();
  ReadExportSettings();
  QByteArray back;
  ASSERT_TRUE(AliasRecordFromString(Module1.ExportSettings, back));
  EXPECT_EQ(back, odd);
}

TEST(ExportSettingsFile, ARestartReadsTheSettingsBack) {
  Module1.ExportSettings = "kavindo-export=1\ncontainer=mov\nvideo.codec=mjpeg\naudio.codec=pcm\n";
  const QString written = Module1.ExportSettings;
  WriteExportSettings();
  // Fresh state stands for the restart: what is read next can come only from the file.
  Module1 = ModuleState();
  ReadExportSettings();
  EXPECT_EQ(Module1.ExportSettings, written);
}

TEST(ExportSettingsFile, FaultsAreReportedAndLoseNothing) {
  auto& dialogs = ScriptedDialogs::Install();
  // A folder where the file should be: it can be neither read nor replaced.
  QDir().mkpath(file());
  Module1.ExportSettings = "mine";
  ReadExportSettings();
  EXPECT_EQ(Module1.ExportSettings, "mine");
  WriteExportSettings();
  // A fault in reading leaves the value in memory alone, and each fault gives one message that
  // names the handler it happened in.
  EXPECT_EQ(dialogs.Messages, QStringList({"NilObject in ReadExportSettings", "NilObject in WriteExportSettings"}));
  EXPECT_TRUE(QFileInfo(file()).isDir());
}

} // namespace

namespace {
// The length limit is inclusive: a file of exactly ExportSettingsMaximumLength bytes is read, one
// byte more is not. An overlong file empties the settings instead of leaving "before", shows no
// message and is not touched.
TEST(ExportSettingsFile, ADamagedFileGivesTheDefaultsAndStaysAsItIs) {
  auto& dialogs = ScriptedDialogs::Install();
  struct Case {
    qint64 size;
    bool read;
  };
  for (const Case c : {Case{ExportSettingsMaximumLength, true}, Case{ExportSettingsMaximumLength + 1, false},
                       Case{qint64(1) << 20, false}}) {
    SCOPED_TRACE(c.size);
    put(QByteArray(int(c.size), 'x'));
    Module1.ExportSettings = "before";
    ReadExportSettings();
    EXPECT_EQ(Module1.ExportSettings, c.read ? QString(int(c.size), 'x') : QString());
    EXPECT_EQ(content(), QByteArray(int(c.size), 'x'));
  }
  // A huge file is not read whole: a sparse 2 GB one is passed over at once.
  {
    QFile f(file());
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    // 2 << 30 is 2147483648, one more than a signed 32-bit int can hold, so the length check has
    // to work on the 64-bit size.
    ASSERT_TRUE(f.resize(qint64(2) << 30));
  }
  Module1.ExportSettings = "before";
  ReadExportSettings();
  EXPECT_EQ(Module1.ExportSettings, QString());
  EXPECT_EQ(QFileInfo(file()).size(), qint64(2) << 30);
  EXPECT_TRUE(dialogs.Messages.isEmpty());
  // Removed so that no later test meets the huge file.
  QFile::remove(file());
}
} // namespace

namespace {
// The confirmed settings after every single damaged byte of their file: each setting on a line the
// damage missed is read back, what is read is taken by the exporter, and the file is left as it was
// until new settings are confirmed, which keeps the damaged bytes beside it.
TEST(ExportSettingsFile, OneDamagedByteKeepsEverySettingThatReadsWhole) {
  auto& dialogs = ScriptedDialogs::Install();
  ExporterSettings mine = ExporterSettings::MovieDefaults();
  mine.videoCodec = "mpeg4";
  mine.videoQuality = "high";
  mine.width = 640;
  mine.height = 480;
  mine.maxFps = 25;
  mine.audioBitrate = 96000;
  mine.audioRate = 44100;
  mine.audioChannels = 1;
  const QByteArray good = mine.Write();
  // Ties a key in the file to the member it sets, as text, so that strings and numbers are
  // compared in one loop.
  struct Field {
    const char* key;
    std::function<QString(const ExporterSettings&)> value;
  };
  const auto number = [](int ExporterSettings::*field) {
    return [field](const ExporterSettings& s) { return QString::number(s.*field); };
  };
  const Field fields[] = {
      {"video.codec", [](const ExporterSettings& s) { return s.videoCodec; }},
      {"video.quality", [](const ExporterSettings& s) { return s.videoQuality; }},
      {"video.width", number(&ExporterSettings::width)},
      {"video.height", number(&ExporterSettings::height)},
      {"video.max_fps", number(&ExporterSettings::maxFps)},
      {"audio.codec", [](const ExporterSettings& s) { return s.audioCodec; }},
      {"audio.bitrate", number(&ExporterSettings::audioBitrate)},
      {"audio.rate", number(&ExporterSettings::audioRate)},
      {"audio.channels", number(&ExporterSettings::audioChannels)},
  };
  // The key of the line a byte is on, its newline included.
  const auto lineKey = [&](qsizetype at) {
    // Searching from one before the byte counts a newline with the line it ends, not with the
    // next. A byte anywhere in a video.codec line thus gives "video.codec".
    const qsizetype start = good.lastIndexOf('\n', at - 1) + 1;
    return good.mid(start, good.indexOf('=', start) - start);
  };
  QTMovieExporterMBS exporter;
  ASSERT_TRUE(exporter.OpenExporter("MooV", "appl"));
  for (qsizetype at = 0; at < good.size(); ++at) {
    // 0xFF flips every bit, which takes an ASCII byte out of ASCII. 0x01 turns a digit into its
    // neighbour, so 640 can become 740 and still read as a number. 0x20 changes the case of a
    // letter, 'v' to 'V', and makes a newline into '*', which joins two lines.
    for (const uint8_t change : {0xFF, 0x01, 0x20}) {
      QByteArray damaged = good;
      // The change is made on unsigned bytes because char may be signed.
      damaged[at] = static_cast<char>(static_cast<uint8_t>(damaged[at]) ^ change);
      const std::string what = "byte " + std::to_string(at) + " ^ " + std::to_string(change);
      put(damaged);
      // An old copy would spoil the check below that reading makes none.
      QFile::remove(file() + ".damaged");
      Module1 = ModuleState();
      ReadExportSettings();
      exporter.SetSettings(Module1.ExportSettings);
      // Starting the progress makes the exporter take the settings up, so a zero error code means
      // that it accepted whatever survived the damage.
      exporter.SetProgress(0);
      EXPECT_EQ(exporter.Lasterror(), 0) << what;
      // A size is both numbers: damage to either may give back the default size.
      const auto isSize = [](const QByteArray& key) { return key == "video.width" || key == "video.height"; };
      const QByteArray damagedKey = lineKey(at);
      for (const Field& f : fields) {
        // The setting on the damaged line may have any value. When a newline is hit, that is the
        // line it ended, so the setting on the line after it must still come back.
        if (damagedKey != f.key && !(isSize(damagedKey) && isSize(f.key))) {
          EXPECT_EQ(f.value(exporter.CurrentSettings()), f.value(mine)) << what << " " << f.key;
        }
      }
      // Reading alone neither repairs the file nor makes the copy; that waits for a write.
      EXPECT_EQ(content(), damaged) << what;
      EXPECT_FALSE(QFile::exists(file() + ".damaged")) << what;
    }
  }
  // The first settings confirmed over a damaged file keep its bytes beside it.
  QByteArray damaged = good;
  // The first "25" becomes "x5", which is no longer a number.
  damaged[good.indexOf("25")] = 'x';
  put(damaged);
  QFile::remove(file() + ".damaged");
  Module1.ExportSettings = QString::fromLatin1(ExporterSettings::MovieDefaults().Write());
  WriteExportSettings();
  EXPECT_EQ(content(), ExporterSettings::MovieDefaults().Write());
  QFile copy(file() + ".damaged");
  ASSERT_TRUE(copy.open(QIODevice::ReadOnly));
  EXPECT_EQ(copy.readAll(), damaged);
  copy.close();
  // Settings written over settings the exporter takes leave nothing beside them.
  ASSERT_TRUE(QFile::remove(file() + ".damaged"));
  Module1.ExportSettings = QString::fromLatin1(good);
  WriteExportSettings();
  EXPECT_EQ(content(), good);
  EXPECT_FALSE(QFile::exists(file() + ".damaged"));
  EXPECT_TRUE(dialogs.Messages.isEmpty());
}
} // namespace

/*
 * Runs conversions through QTMovieExporterMBS and reads the written files back with the movie
 * probe, the poster decoder and the ffmpeg command. An exporter is opened first, then given its
 * settings text and progress mode, and only then handed to Convert, which spins the event loop
 * until the conversion ends. Lasterror carries the outcome of opening, of taking settings and of
 * converting, so it is read after those steps. Source movies are made by the Fixtures object of
 * each test, and outputs go to paths it supplies. Further tests cover the settings text itself,
 * damaged texts, missing encoders, progress events and the setup dialog.
 */
#include "PresetTexts.h"
#include "platform/media/MediaFile.h"
#include "platform/media/QTMovieExporterMBS.h"
#include "platform/media/Transcoder.h"
#include "support/ConvertOnce.h"
#include "support/EventLoop.h"
#include "support/Fixtures.h"
#include "support/MediaProbe.h"

#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QGroupBox>
#include <QProcess>
#include <QThread>
#include <QTimer>
#include <functional>
#include <gtest/gtest.h>

namespace {

// Returns the exporter's own verdict, so callers can expect either success or failure. The wait
// runs the event loop, which lets progress events reach the main thread while the conversion is
// going on.
bool Convert(QTMovieExporterMBS& exporter, const QString& source, const QString& out) {
  MovieRef movie = OpenAsMovie(FolderItem(source));
  // Checks here are EXPECT because gtest's ASSERT macros return without a value and so compile
  // only in void functions.
  EXPECT_TRUE(movie) << source.toStdString();
  auto thread = std::make_shared<ConvertOnce>(exporter, movie, FolderItem(out));
  thread->Run();
  // Up to two minutes are allowed; the result is read after the wait, once finished has been set.
  EXPECT_TRUE(WaitUntil([&] { return thread->finished; }, 120000));
  return thread->result;
}

// One second of 640x360 at 60 frames with 48000 Hz stereo sound. The iPod presets expect another
// size, rate and sampling rate, so a value passed through unchanged shows up as a failure.
QString Wide60(Fixtures& fx) {
  return fx.Make("wide60.mov", {"-f", "lavfi", "-i", "testsrc=size=640x360:rate=60:duration=1", "-f", "lavfi", "-i",
                                "sine=frequency=440:duration=1:sample_rate=48000", "-ac", "2", "-c:v", "libx264",
                                "-preset", "ultrafast", "-pix_fmt", "yuv420p", "-c:a", "aac", "-shortest"});
}

// Whether the picture's pixel is black, through the poster decoder (which shows the stored frame).
bool BlackAt(const QString& path, double fx, double fy) {
  // Positions are fractions of the last pixel index, so 1.0 still lies inside the picture. For a
  // 240-row picture, 0.02 gives int(0.02 * 239) = 4, well inside a 30-row bar.
  const QImage image = MediaFile::DecodePoster(path, 4096, 4096);
  // An undecodable picture counts as not black, so the checks that expect a black bar fail on it.
  if (image.isNull()) return false;
  const QColor c = image.pixelColor(int(fx * (image.width() - 1)), int(fy * (image.height() - 1)));
  // Lossy coding and colour conversion can lift black a little, hence a limit of 24 for each
  // channel instead of zero.
  return c.red() < 24 && c.green() < 24 && c.blue() < 24;
}

// The name serves as the key of the preset's text, as the trace label and as the output's file
// name, so it has to be unique within the table. Rate and sound are left out because the test
// expects the same values for all presets.
struct PresetCase {
  const char* name;
  const char* profile;
  int width, height;
};

TEST(Exporter, EveryIPodPresetWritesItsSizeProfileRateAndSound) {
  Fixtures fx;
  const QString source = Wide60(fx);
  const std::vector<PresetCase> cases = {
      {"iPod320x240Min", "Constrained Baseline", 320, 240},
      {"iPod320x240Low", "Constrained Baseline", 320, 240},
      {"iPod320x240Med", "Constrained Baseline", 320, 240},
      {"iPod320x240Best", "Constrained Baseline", 320, 240},
      {"iPod320x180Min", "Constrained Baseline", 320, 180},
      {"iPod320x180Low", "Constrained Baseline", 320, 180},
      {"iPod320x180Med", "Constrained Baseline", 320, 180},
      {"iPod512x384Min", "Main", 512, 384},
      {"iPod512x384Low", "Main", 512, 384},
      {"iPod512x384Med", "Main", 512, 384},
      {"iPod512x384Best", "Main", 512, 384},
      {"iPod624x352Min", "Main", 624, 352},
      {"iPod624x352Low", "Main", 624, 352},
      {"iPod624x352Med", "Main", 624, 352},
      {"iPod624x352Best", "Main", 624, 352},
  };
  for (const PresetCase& c : cases) {
    SCOPED_TRACE(c.name);
    // A new exporter for each case keeps one preset's settings from leaking into the next.
    QTMovieExporterMBS exporter;
    ASSERT_TRUE(exporter.OpenExporter("mpg4", "appl"));
    exporter.SetSettings(PresetText(c.name));
    exporter.SetProgress(3);
    // Lasterror still reports refused settings after SetProgress. Stopping here keeps a refused
    // preset from being converted with the settings that were there before.
    ASSERT_EQ(exporter.Lasterror(), 0);
    const QString out = fx.Path(QString(c.name) + ".mp4");
    ASSERT_TRUE(Convert(exporter, source, out)) << exporter.Lasterror();
    const ProbedMovie m = ProbeMovie(out);
    EXPECT_EQ(m.majorBrand, "isom");
    EXPECT_EQ(m.videoCodec, "h264");
    EXPECT_EQ(m.videoProfile, c.profile);
    EXPECT_EQ(m.width, c.width);
    EXPECT_EQ(m.height, c.height);
    // The tolerance of 1.5 allows for how a rate is measured over a clip of one second, while 60
    // would still fail clearly.
    EXPECT_NEAR(m.frameRate, 30, 1.5); // the 60 frames a second source is capped
    EXPECT_EQ(m.audioCodec, "aac");
    // The source has 48000 Hz, so this value shows that the sound was resampled.
    EXPECT_EQ(m.sampleRate, 44100);
    EXPECT_EQ(m.channels, 2);
    // A 16:9 source in a 4:3 frame is padded above and below, never stretched.
    const bool fourByThree = c.width * 3 == c.height * 4;
    // For 320x240, 320 * 3 = 960 = 240 * 4, so a bar is expected: the 16:9 picture fills 320x180
    // and leaves 30 rows above and below. For 320x180, 960 differs from 720 and the same spot must
    // show picture.
    EXPECT_EQ(BlackAt(out, 0.5, 0.02), fourByThree);
    // The middle must hold picture in both shapes, which rules out a frame that is black all over.
    EXPECT_FALSE(BlackAt(out, 0.5, 0.5));
  }
}

// The expected codecs are the names the probe reports, which can differ from those in the
// settings: "prores" is the same in both, but "pcm" is probed as "pcm_s16be". A maxRate of 0 skips
// the rate check.
struct DialogCase {
  const char* label;
  ExporterSettings settings;
  const char* videoCodec; // "" for none
  int width, height;
  double maxRate;
  const char* audioCodec; // "" for none
  int sampleRate, channels;
};

// Starts from the movie defaults, so a case spells out only what it changes and the rest of its
// expected row follows the defaults.
ExporterSettings Mov(std::function<void(ExporterSettings&)> change) {
  ExporterSettings s = ExporterSettings::MovieDefaults();
  change(s);
  return s;
}

TEST(Exporter, MovieSettingsTableGivesCodecsSizesRatesAndSound) {
  Fixtures fx;
  const QString source = Wide60(fx);
  // The source is 640x360, 60 frames, 48000 Hz stereo, and rows that leave a value alone expect
  // the source's value back. Quality is set in some rows but has no expected column, since the
  // probe checks below compare only codecs, sizes, rates and channels.
  const std::vector<DialogCase> cases = {
      {"defaults: H.264 at the source size", Mov([](auto&) {}), "h264", 640, 360, 60, "aac", 48000, 2},
      {"MPEG-4 low, 320x240, 15 fps, PCM 22050 mono", Mov([](auto& s) {
         s.videoCodec = "mpeg4", s.videoQuality = "low", s.width = 320, s.height = 240, s.maxFps = 15;
         s.audioCodec = "pcm", s.audioRate = 22050, s.audioChannels = 1;
       }),
       "mpeg4", 320, 240, 15, "pcm_s16be", 22050, 1},
      {"Motion JPEG best, 24 fps", Mov([](auto& s) { s.videoCodec = "mjpeg", s.videoQuality = "best", s.maxFps = 24; }),
       "mjpeg", 640, 360, 24, "aac", 48000, 2},
      {"ProRes high, 1280x720", Mov([](auto& s) { s.videoCodec = "prores", s.width = 1280, s.height = 720; }), "prores",
       1280, 720, 60, "aac", 48000, 2},
      {"video only", Mov([](auto& s) { s.audioCodec = "none"; }), "h264", 640, 360, 60, "", 0, 0},
      {"sound only, AAC 32000", Mov([](auto& s) { s.videoCodec = "none", s.audioRate = 32000; }), "", 0, 0, 0, "aac",
       32000, 2},
  };
  for (const DialogCase& c : cases) {
    SCOPED_TRACE(c.label);
    QTMovieExporterMBS exporter;
    ASSERT_TRUE(exporter.OpenExporter("MooV", "appl"));
    // Write gives bytes while SetSettings takes a QString; Latin-1 maps each byte to one
    // character, so nothing is altered on the way.
    exporter.SetSettings(QString::fromLatin1(c.settings.Write()));
    exporter.SetProgress(3);
    ASSERT_EQ(exporter.Lasterror(), 0);
    // The case's index comes from its address, which works only because the loop variable is a
    // reference into the vector; a copy would give a meaningless number.
    const QString out = fx.Path(QString("case%1.mov").arg(&c - cases.data()));
    ASSERT_TRUE(Convert(exporter, source, out)) << exporter.Lasterror();
    const ProbedMovie m = ProbeMovie(out);
    // Brands are four characters long, so the two trailing spaces belong to the value.
    EXPECT_EQ(m.majorBrand, "qt  ");
    EXPECT_EQ(m.videoCodec, c.videoCodec);
    EXPECT_EQ(m.width, c.width);
    EXPECT_EQ(m.height, c.height);
    // The sound-only case has no picture rate to compare.
    if (c.maxRate > 0) {
      EXPECT_NEAR(m.frameRate, c.maxRate, 1.5);
    }
    EXPECT_EQ(m.audioCodec, c.audioCodec);
    EXPECT_EQ(m.sampleRate, c.sampleRate);
    EXPECT_EQ(m.channels, c.channels);
  }
}

TEST(Exporter, SoundOnlySourceAndStillPicture) {
  Fixtures fx;
  QTMovieExporterMBS exporter;
  // One exporter with its default settings does both conversions, so this also shows that it can
  // be used again after a finished run.
  ASSERT_TRUE(exporter.OpenExporter("MooV", "appl"));
  ASSERT_TRUE(Convert(exporter, fx.AudioOnlyM4a(), fx.Path("sound.mov")));
  ProbedMovie m = ProbeMovie(fx.Path("sound.mov"));
  EXPECT_EQ(m.videoCodec, "");
  EXPECT_EQ(m.audioCodec, "aac");
  // Sound is coded in whole AAC frames, so the length need not match the two seconds exactly.
  EXPECT_NEAR(m.duration, 2.0, 0.2);

  ASSERT_TRUE(Convert(exporter, fx.Jpeg(), fx.Path("still.mov")));
  m = ProbeMovie(fx.Path("still.mov"));
  EXPECT_EQ(m.videoCodec, "h264");
  // A still has no duration of its own; it becomes a movie of a single frame.
  EXPECT_EQ(m.frames, 1);
  EXPECT_EQ(m.width, 320);
  EXPECT_EQ(m.audioCodec, "");
}

TEST(Exporter, AnamorphicAndTurnedSourcesKeepTheirShownShape) {
  Fixtures fx;
  QTMovieExporterMBS exporter;
  ASSERT_TRUE(exporter.OpenExporter("MooV", "appl"));
  ASSERT_TRUE(Convert(exporter, fx.AnamorphicMov(), fx.Path("wide-out.mov")));
  ProbedMovie m = ProbeMovie(fx.Path("wide-out.mov"));
  // The size expected is that of the picture as displayed, with the source's non-square pixels
  // already worked into the width.
  EXPECT_EQ(m.width, 640);
  EXPECT_EQ(m.height, 240);

  // The turn is written only when copying the stream.
  const QString upright = fx.Make("upright.mov", {"-f", "lavfi", "-i", "testsrc=size=320x240:rate=25:duration=1",
                                                  "-c:v", "libx264", "-preset", "ultrafast", "-pix_fmt", "yuv420p"});
  // Copying the stream leaves the stored picture at 320x240 and adds only the rotation tag. An
  // exporter that ignored the tag would therefore write 320x240 instead of 240x320.
  const QString turned = fx.Make("turned.mp4", {"-i", upright, "-c", "copy", "-metadata:s:v:0", "rotate=90"});
  ASSERT_TRUE(Convert(exporter, turned, fx.Path("turned-out.mov")));
  m = ProbeMovie(fx.Path("turned-out.mov"));
  EXPECT_EQ(m.width, 240);
  EXPECT_EQ(m.height, 320);
  // The exported picture stands as the source is shown.
  const QImage shown = MediaFile::DecodePoster(turned, 4096, 4096);
  // Both files go through the same decoder, so any change it makes to colours applies to both
  // sides of the comparison.
  const QImage written = MediaFile::DecodePoster(fx.Path("turned-out.mov"), 4096, 4096);
  // The points below are compared by coordinates, which makes sense only for pictures of equal
  // size.
  ASSERT_EQ(shown.size(), written.size());
  // The size alone cannot tell a quarter turn one way from a quarter turn the other way. Points
  // spread over the upper and lower parts of the 240x320 picture can.
  for (const QPoint at : {QPoint(30, 40), QPoint(200, 60), QPoint(120, 280), QPoint(60, 250)}) {
    const QColor a = shown.pixelColor(at), b = written.pixelColor(at);
    // The three channel differences are added up, and 60 in total leaves room for the loss of
    // encoding again.
    EXPECT_LT(std::abs(a.red() - b.red()) + std::abs(a.green() - b.green()) + std::abs(a.blue() - b.blue()), 60)
        << at.x() << "," << at.y();
  }
}

TEST(Exporter, SettingsNotTakenAndTheRoundTrip) {
  QTMovieExporterMBS exporter;
  ASSERT_TRUE(exporter.OpenExporter("MooV", "appl"));
  // Taken from an untouched exporter; the refused texts and the final reset are both compared with
  // it.
  const QString defaults = exporter.Settings();
  // Each text breaks one rule: the form, the version, the container, a known codec, a positive
  // size, the presence of both codec keys, or at least one kind of media. Except for the first,
  // the rest of the text would be acceptable.
  const char* const refused[] = {
      "garbage",
      "kavindo-export=2\ncontainer=mov\nvideo.codec=h264\naudio.codec=aac\n",
      "kavindo-export=1\ncontainer=mp4\nvideo.codec=h264\naudio.codec=aac\n", // the other exporter's
      "kavindo-export=1\ncontainer=mov\nvideo.codec=vp9\naudio.codec=aac\n",
      "kavindo-export=1\ncontainer=mov\nvideo.codec=h264\naudio.codec=aac\nvideo.width=-5\nvideo.height=10\n",
      "kavindo-export=1\ncontainer=mov\nvideo.codec=h264\n", // no audio.codec
      "kavindo-export=1\ncontainer=mov\nvideo.codec=none\naudio.codec=none\n",
  };
  for (const char* text : refused) {
    SCOPED_TRACE(text);
    // A text is taken whole or not at all: one bad line also discards the good lines around it.
    exporter.SetSettings(QString::fromLatin1(text));
    exporter.SetProgress(3);
    EXPECT_EQ(exporter.Lasterror(), QTMovieExporterMBS::SettingsNotTaken);
    EXPECT_EQ(exporter.Settings(), defaults); // the settings before stay
  }
  // An unknown key is passed over instead of making the text refused, and keys may be left out
  // apart from the required ones.
  exporter.SetSettings(QString::fromLatin1("kavindo-export=1\ncontainer=mov\nvideo.codec=mjpeg\naudio.codec=pcm\n"
                                           "some.future.key=1\nvideo.max_fps=15\n"));
  exporter.SetProgress(3);
  EXPECT_EQ(exporter.Lasterror(), 0);
  // Settings writes out what was understood, not the text that was given. Feeding it to a second
  // exporter must yield equal settings and the identical text again.
  const QString canonical = exporter.Settings();
  EXPECT_EQ(exporter.CurrentSettings().videoCodec, "mjpeg");
  EXPECT_EQ(exporter.CurrentSettings().maxFps, 15);

  QTMovieExporterMBS again;
  ASSERT_TRUE(again.OpenExporter("MooV", "appl"));
  again.SetSettings(canonical);
  EXPECT_EQ(again.CurrentSettings(), exporter.CurrentSettings());
  EXPECT_EQ(again.Settings(), canonical);
  again.SetSettings("");
  EXPECT_EQ(again.Settings(), defaults);
}

// Salvage is the lenient counterpart of SetSettings: it keeps the lines that can still be read and
// returns false when nothing usable is found or the text belongs to the other container.
TEST(Exporter, WhatADamagedSettingsTextStillHolds) {
  // The field read is Salvage's expected return value. The expected values after it are compared
  // only when it is true.
  struct Case {
    const char* what;
    QByteArray text;
    bool read;
    int maxFps, channels;
    const char* videoCodec;
  };
  const QByteArray head = "kavindo-export=1\ncontainer=mov\n";
  // A damaged value is dropped, not shortened: "2\xff" gives 0, not 2. A control byte in place of
  // a newline still ends the line, so max_fps=25 after \x01 is read. A broken format line does not
  // matter while the container line is whole. The literal with \x8f is split because the following
  // "dec" would otherwise be taken as more hex digits.
  const Case cases[] = {
      {"a value damaged", head + "video.codec=mpeg4\nvideo.max_fps=2\xff\naudio.channels=1\n", true, 0, 1, "mpeg4"},
      {"a newline damaged", head + "video.codec=mpeg4\x01video.max_fps=25\naudio.channels=1\n", true, 25, 1, "mpeg4"},
      {"the last newline damaged", head + "video.codec=mpeg4\nvideo.max_fps=25\naudio.channels=1\x0b", true, 25, 1,
       "mpeg4"},
      {"the format line damaged", "kavindo-expor\x74=\xce\ncontainer=mov\nvideo.max_fps=25\n", true, 25, 0, "h264"},
      {"a key damaged",
       head + "video.c\x8f"
              "dec=mpeg4\nvideo.max_fps=25\n",
       true, 25, 0, "h264"},
      {"the other exporter's", "kavindo-export=1\ncontainer=mp4\nvideo.max_fps=25\n", false, 0, 0, "h264"},
      {"nothing reads whole", "garbage\x01\xff\n=\nvideo.max_fps=\n", false, 0, 0, "h264"},
      {"empty", "", false, 0, 0, "h264"},
  };
  for (const Case& c : cases) {
    ExporterSettings s = ExporterSettings::MovieDefaults();
    // 99 appears in none of the texts. It must survive a failed call and be gone after a
    // successful one, even where no frame rate could be read: then 0 is expected, so the result
    // does not build on the values passed in.
    s.maxFps = 99;
    EXPECT_EQ(ExporterSettings::Salvage(c.text, "mov", s), c.read) << c.what;
    if (!c.read) {
      EXPECT_EQ(s.maxFps, 99) << c.what << ": left as it was";
      continue;
    }
    EXPECT_EQ(s.maxFps, c.maxFps) << c.what;
    EXPECT_EQ(s.audioChannels, c.channels) << c.what;
    EXPECT_EQ(s.videoCodec, c.videoCodec) << c.what;
    EXPECT_EQ(s.container, "mov") << c.what;
  }
  // A size read in part goes back to the source's; a pair read whole stays.
  ExporterSettings s;
  ASSERT_TRUE(
      ExporterSettings::Salvage("kavindo-export=1\ncontainer=mov\nvideo.width=640\nvideo.heigh\xf4=480\n", "mov", s));
  // The width line is intact, yet it is dropped along with the height, because a lone width would
  // not describe a size.
  EXPECT_EQ(s.width, 0);
  EXPECT_EQ(s.height, 0);
  // There is no format line here and the codec is unknown, which SetSettings would refuse; Salvage
  // still keeps the size.
  ASSERT_TRUE(
      ExporterSettings::Salvage("container=mov\nvideo.width=640\nvideo.height=480\nvideo.codec=vp9\n", "mov", s));
  EXPECT_EQ(s.width, 640);
  EXPECT_EQ(s.height, 480);
}

TEST(Exporter, OpensOnlyItsTwoExportersAndNeedsTheirEncoders) {
  QTMovieExporterMBS exporter;
  EXPECT_FALSE(exporter.OpenExporter("MPEG", "appl"));
  EXPECT_LT(exporter.Lasterror(), 0);
  EXPECT_FALSE(exporter.OpenExporter("MooV", "xxxx"));
  EXPECT_TRUE(exporter.OpenExporter("mpg4", "appl"));
  // Hidden only after a successful open with the same arguments, so the missing encoder is the one
  // thing that differs in the next call.
  Transcoder::HideEncoderForTesting("libx264");
  EXPECT_FALSE(exporter.OpenExporter("mpg4", "appl"));
  EXPECT_LT(exporter.Lasterror(), 0);
  // The MooV exporter needs this encoder to open as well, although its settings can choose other
  // video codecs.
  EXPECT_FALSE(exporter.OpenExporter("MooV", "appl"));
}

TEST(Exporter, MissingEncoderForAChosenCodecFailsTheConversion) {
  Fixtures fx;
  QTMovieExporterMBS exporter;
  ASSERT_TRUE(exporter.OpenExporter("MooV", "appl"));
  // The exporter is already open at this point, so the missing encoder has to be noticed by the
  // conversion, which reports a negative error instead of falling back to another codec.
  Transcoder::HideEncoderForTesting("prores_ks");
  exporter.SetSettings(QString::fromLatin1(Mov([](auto& s) { s.videoCodec = "prores"; }).Write()));
  exporter.SetProgress(3);
  EXPECT_FALSE(Convert(exporter, fx.MovH264Aac(), fx.Path("out.mov")));
  EXPECT_LT(exporter.Lasterror(), 0);
}

// Keeps every fraction in order of arrival and lets a test decide the reply. A reply of true asks
// the exporter to cancel; the default false lets it go on.
class Recording : public QTMovieExporterMBS {
public:
  std::vector<double> fractions;
  std::function<bool(double)> answer = [](double) { return false; };
  bool Event_ProgressUpdatePercent(double fraction) override {
    // The list has no lock and the test reads it from the main thread, so the events have to
    // arrive there too.
    EXPECT_EQ(QThread::currentThread(), qApp->thread());
    fractions.push_back(fraction);
    return answer(fraction);
  }
};

TEST(Exporter, ProgressEventsRiseAndTrueCancels) {
  Fixtures fx;
  // Six seconds of 640x480 give the conversion enough work for progress to be reported along the
  // way.
  const QString source = fx.Make("long.mov", {"-f", "lavfi", "-i", "testsrc=size=640x480:rate=30:duration=6", "-c:v",
                                              "libx264", "-preset", "ultrafast", "-pix_fmt", "yuv420p"});
  {
    Recording exporter;
    ASSERT_TRUE(exporter.OpenExporter("MooV", "appl"));
    exporter.SetProgress(3);
    ASSERT_TRUE(Convert(exporter, source, fx.Path("whole.mov")));
    // This must stop the test, since front and back on an empty vector are undefined.
    ASSERT_FALSE(exporter.fractions.empty());
    // Sorted order allows equal neighbours, so a repeated fraction is accepted but a step back is
    // not.
    EXPECT_TRUE(std::is_sorted(exporter.fractions.begin(), exporter.fractions.end()));
    EXPECT_GE(exporter.fractions.front(), 0.0);
    EXPECT_LE(exporter.fractions.back(), 1.0);
  }
  {
    Recording exporter;
    ASSERT_TRUE(exporter.OpenExporter("MooV", "appl"));
    exporter.SetProgress(3);
    // The first event already answers true. The conversion must then fail with its own Cancelled
    // code, which tells a cancelled run from a broken one.
    exporter.answer = [](double) { return true; };
    EXPECT_FALSE(Convert(exporter, source, fx.Path("cancelled.mov")));
    EXPECT_EQ(exporter.Lasterror(), QTMovieExporterMBS::Cancelled);
  }
  {
    // Without a progress mode nothing is raised.
    Recording exporter;
    ASSERT_TRUE(exporter.OpenExporter("MooV", "appl"));
    ASSERT_TRUE(Convert(exporter, fx.MovH264Aac(), fx.Path("quiet.mov")));
    EXPECT_TRUE(exporter.fractions.empty());
  }
}

TEST(Exporter, SetupDialogDrivenOffscreen) {
  QTMovieExporterMBS exporter;
  ASSERT_TRUE(exporter.OpenExporter("MooV", "appl"));
  bool seen = false;
  // SetupDialog blocks in a modal loop, so the code that operates the dialog is queued beforehand
  // and runs inside that loop. Capturing locals by reference works because the loop ends before
  // this function does.
  QTimer::singleShot(0, [&] {
    auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
    ASSERT_TRUE(dialog);
    // An ASSERT inside the lambda leaves only the lambda, so this flag tells the test body that
    // the dialog was really found.
    seen = true;
    // Finds a box by object name and selects the entry by its visible text. findText gives -1 for
    // an unknown text, which leaves the box without a selection, and the last check catches that.
    auto pick = [&](const char* name, const QString& text) {
      auto* box = dialog->findChild<QComboBox*>(name);
      ASSERT_TRUE(box) << name;
      box->setCurrentIndex(box->findText(text));
      ASSERT_GE(box->currentIndex(), 0) << name << " " << text.toStdString();
    };
    pick("compressor", "MPEG-4 Video");
    pick("quality", "High");
    pick("size", "320 x 240");
    pick("frameRate", "15");
    pick("soundFormat", "Linear PCM");
    pick("soundRate", "22050");
    pick("channels", "Mono");
    dialog->accept();
  });
  ASSERT_TRUE(exporter.SetupDialog(nullptr));
  ASSERT_TRUE(seen);
  // The visible labels must have become the settings' own words and numbers, such as "Linear PCM"
  // to "pcm" and "320 x 240" to two integers.
  const ExporterSettings& s = exporter.CurrentSettings();
  EXPECT_EQ(s.videoCodec, "mpeg4");
  EXPECT_EQ(s.videoQuality, "high");
  EXPECT_EQ(s.width, 320);
  EXPECT_EQ(s.height, 240);
  EXPECT_EQ(s.maxFps, 15);
  EXPECT_EQ(s.audioCodec, "pcm");
  EXPECT_EQ(s.audioRate, 22050);
  EXPECT_EQ(s.audioChannels, 1);

  // The dialog opens with the settings it was given; Cancel keeps them, and so does turning the
  // sound off and cancelling.
  QTimer::singleShot(0, [&] {
    auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
    ASSERT_TRUE(dialog);
    EXPECT_EQ(dialog->findChild<QComboBox*>("compressor")->currentText(), "MPEG-4 Video");
    EXPECT_EQ(dialog->findChild<QComboBox*>("size")->currentText(), "320 x 240");
    // Changes something before cancelling, so the comparison below would notice a dialog that
    // writes to the exporter while it is still open.
    dialog->findChild<QGroupBox*>("sound")->setChecked(false);
    dialog->reject();
  });
  const QString before = exporter.Settings();
  EXPECT_FALSE(exporter.SetupDialog(nullptr));
  EXPECT_EQ(exporter.Settings(), before);

  QTimer::singleShot(0, [&] {
    auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
    ASSERT_TRUE(dialog);
    // Unchecking the group is how the dialog expresses "no video"; the sound stays on, as settings
    // without either are refused.
    dialog->findChild<QGroupBox*>("video")->setChecked(false);
    dialog->accept();
  });
  ASSERT_TRUE(exporter.SetupDialog(nullptr));
  EXPECT_EQ(exporter.CurrentSettings().videoCodec, "none");
}

} // namespace

namespace {
// The first picture of a written movie as RGB bytes, decoded by the ffmpeg command.
QByteArray FirstFrameRgb(const QString& path, int width, int height) {
  // Uses the command instead of the project's decoder, so an error in the project's own scaling
  // cannot hide itself here. Raw rgb24 has no header or row padding: a 320x240 picture is exactly
  // 230400 bytes.
  QProcess ffmpeg;
  ffmpeg.start("ffmpeg", {"-hide_banner", "-loglevel", "error", "-i", path, "-frames:v", "1", "-f", "rawvideo",
                          "-pix_fmt", "rgb24", "-"});
  EXPECT_TRUE(ffmpeg.waitForFinished(60000));
  const QByteArray rgb = ffmpeg.readAllStandardOutput();
  EXPECT_EQ(rgb.size(), width * height * 3) << path.toStdString();
  return rgb;
}

// A view of packed RGB rows that holds only a reference, so the bytes must outlive it. Coordinates
// are not checked; callers verify the buffer's size first.
struct Pixels {
  const QByteArray& rgb;
  int width;
  int Max(int x, int y) const {
    // With a width of 320, pixel (5, 2) starts at (2 * 320 + 5) * 3 = 1935.
    const char* p = rgb.constData() + (ptrdiff_t(y) * width + x) * 3;
    // The bytes are converted to unsigned first, since char may be signed and 255 would then
    // compare as -1. A low maximum proves a pixel dark in all channels; a high minimum proves it
    // white.
    return std::max({uint8_t(p[0]), uint8_t(p[1]), uint8_t(p[2])});
  }
  int Min(int x, int y) const {
    const char* p = rgb.constData() + (ptrdiff_t(y) * width + x) * 3;
    return std::min({uint8_t(p[0]), uint8_t(p[1]), uint8_t(p[2])});
  }
};
} // namespace

namespace {
// Exports white pictures of the given sizes with every preset and a few movie sizes, and reads the
// first picture back: every pixel is either the picture or a black bar.
void ExpectBlackBarsAndWholeEdges(const std::vector<std::pair<int, int>>& sizes) {
  Fixtures fx;
  struct Source {
    QString path;
    double aspect;
  };
  std::vector<Source> sources;
  // The sources use yuv444p because some sizes are odd, and yuv420p, with its halved colour
  // planes, needs even ones in libx264.
  for (const auto& [w, h] : sizes)
    sources.push_back(
        {fx.Make(QString("white%1x%2.mov").arg(w).arg(h),
                 {"-f", "lavfi", "-i", QString("color=white:size=%1x%2:rate=10:duration=0.5").arg(w).arg(h), "-c:v",
                  "libx264", "-preset", "ultrafast", "-pix_fmt", "yuv444p"}),
         double(w) / h});
  struct Preset {
    QString name;
    QString text;
    int width, height;
  };
  std::vector<Preset> presets = {
      {"iPod320x240Min", PresetText("iPod320x240Min"), 320, 240},
      {"iPod320x240Low", PresetText("iPod320x240Low"), 320, 240},
      {"iPod320x240Med", PresetText("iPod320x240Med"), 320, 240},
      {"iPod320x240Best", PresetText("iPod320x240Best"), 320, 240},
      {"iPod320x180Min", PresetText("iPod320x180Min"), 320, 180},
      {"iPod320x180Low", PresetText("iPod320x180Low"), 320, 180},
      {"iPod320x180Med", PresetText("iPod320x180Med"), 320, 180},
      {"iPod512x384Min", PresetText("iPod512x384Min"), 512, 384},
      {"iPod512x384Low", PresetText("iPod512x384Low"), 512, 384},
      {"iPod512x384Med", PresetText("iPod512x384Med"), 512, 384},
      {"iPod512x384Best", PresetText("iPod512x384Best"), 512, 384},
      {"iPod624x352Min", PresetText("iPod624x352Min"), 624, 352},
      {"iPod624x352Low", PresetText("iPod624x352Low"), 624, 352},
      {"iPod624x352Med", PresetText("iPod624x352Med"), 624, 352},
      {"iPod624x352Best", PresetText("iPod624x352Best"), 624, 352},
  };
  // Adds wide sizes, sizes that are not multiples of 16, and a square, which puts bars above and
  // below even for a 4:3 source.
  for (const auto& [w, h] : {std::pair{1280, 720}, std::pair{854, 480}, std::pair{642, 362}, std::pair{480, 480}}) {
    ExporterSettings s = ExporterSettings::MovieDefaults();
    s.width = w, s.height = h;
    presets.push_back({"movie", QString::fromLatin1(s.Write()), w, h});
  }
  for (const Source& source : sources) {
    for (const Preset& preset : presets) {
      SCOPED_TRACE(
          QString("%1 into %2 %3x%4").arg(source.path, preset.name).arg(preset.width).arg(preset.height).toStdString());
      QTMovieExporterMBS exporter;
      // The name "movie" selects the exporter, because a settings text is refused by the exporter
      // of the other container.
      ASSERT_TRUE(exporter.OpenExporter(preset.name == "movie" ? "MooV" : "mpg4", "appl"));
      exporter.SetSettings(preset.text);
      exporter.SetProgress(3);
      ASSERT_EQ(exporter.Lasterror(), 0);
      const QString out = fx.Path("boxed.mov");
      // All combinations write to the same path, so the previous result is removed and cannot be
      // mistaken for this one.
      QFile::remove(out);
      ASSERT_TRUE(Convert(exporter, source.path, out)) << exporter.Lasterror();
      const int W = preset.width, H = preset.height;
      const QByteArray rgb = FirstFrameRgb(out, W, H);
      ASSERT_EQ(rgb.size(), W * H * 3);
      const Pixels px{rgb, W};
      // The picture's rectangle, from the middle row and column.
      int left = 0, right = W - 1, top = 0, bottom = H - 1;
      // Each scan moves inward until a pixel is brighter than the midpoint between black and
      // white. The bounds leave at least one pixel, so even a black frame gives a width and height
      // of 1 and no division by zero below.
      while (left < W - 1 && px.Max(left, H / 2) < 128)
        ++left;
      while (right > left && px.Max(right, H / 2) < 128)
        --right;
      while (top < H - 1 && px.Max(W / 2, top) < 128)
        ++top;
      while (bottom > top && px.Max(W / 2, bottom) < 128)
        --bottom;
      // Its shape is the source's, to a pixel or two of rounding.
      EXPECT_NEAR(double(right - left + 1) / (bottom - top + 1), source.aspect, 0.03);
      // Strict limits on both sides catch blended edges: a grey of 100 is too bright for a bar and
      // too dark for the picture, so it counts wherever the edge was found.
      int stray = 0;
      for (int y = 0; y < H; ++y)
        for (int x = 0; x < W; ++x) {
          const bool bar = x < left || x > right || y < top || y > bottom;
          if (bar ? px.Max(x, y) > 20 : px.Min(x, y) < 235) ++stray;
        }
      EXPECT_EQ(stray, 0) << "pixels neither black bar nor white picture; picture at " << left << "," << top << " to "
                          << right << "," << bottom;
    }
  }
}
} // namespace

// These sources are close to 4:3, so wider frames get bars at the sides: 320x240 into 624x352
// becomes about 469x352. The odd sizes make the scaled edge fall between whole pixels.
TEST(Exporter, PillarboxBarsAreBlackToThePixelAndThePictureKeepsItsEdge) {
  ExpectBlackBarsAndWholeEdges({{320, 240}, {321, 241}, {403, 302}});
}

// These are close to 16:9, so 4:3 frames get bars above and below: 640x360 into 512x384 becomes
// 512x288 with 48 rows on each side.
TEST(Exporter, LetterboxBarsAreBlackToThePixelAndThePictureKeepsItsEdge) {
  ExpectBlackBarsAndWholeEdges({{640, 360}, {641, 359}});
}

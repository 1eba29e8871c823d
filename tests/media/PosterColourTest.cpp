#include "platform/framework/Window.h"
#include "platform/media/MoviePlayer.h"
#include "platform/media/MpvEngine.h"
#include "platform/media/PosterService.h"
#include "support/EventLoop.h"
#include "support/Fixtures.h"

#include <QJsonDocument>
#include <gtest/gtest.h>

namespace {
class ColourWindow : public WindowOf<ColourWindow> {
public:
  static QString ClassName() { return "ColourWindow"; }
  MoviePlayer& Player() const { return Ctl<MoviePlayer>("Player"); }

protected:
  QJsonObject Description(const QString&) const override {
    return QJsonDocument::fromJson(R"({
      "title": "Colours", "width": 360, "height": 240,
      "controls": [
        {"name": "Player", "class": "MoviePlayer", "left": 10, "top": 10, "width": 320, "height": 196,
         "looping": true}
      ]})")
        .object();
  }

private:
  friend class WindowOf<ColourWindow>;
  ColourWindow() = default;
};

struct ColourCase {
  const char* name;
  const char* size;
  const char* matrix; // nullptr for an untagged file
  const char* range;
};

// Four fields, red, green, blue and grey, converted to YUV the way the tags say (ffmpeg's own BT.601
// limited range when untagged).
QString makeFields(Fixtures& fixtures, const ColourCase& c) {
  const QString size = c.size;
  const QString half = QString("%1x%2").arg(size.section('x', 0, 0).toInt() / 2).arg(size.section('x', 1).toInt() / 2);
  QString graph = QString("color=red:s=%1:d=1:r=5[a];color=0x00ff00:s=%1:d=1:r=5[b];"
                          "color=blue:s=%1:d=1:r=5[c];color=0x808080:s=%1:d=1:r=5[d];"
                          "[a][b]hstack[top];[c][d]hstack[bottom];[top][bottom]vstack")
                      .arg(half);
  QStringList tags;
  if (c.matrix) {
    const bool hd = QString(c.matrix) == "bt709";
    graph += QString(",scale=out_color_matrix=%1:out_range=%2").arg(c.matrix, c.range);
    tags = {"-colorspace",      c.matrix,
            "-color_range",     c.range,
            "-color_primaries", hd ? "bt709" : "bt470bg",
            "-color_trc",       hd ? "bt709" : "smpte170m"};
  }
  QStringList args = {"-filter_complex", graph + ",format=yuv420p[v]", "-map", "[v]"};
  args << tags << "-c:v"
       << "libx264"
       << "-preset"
       << "ultrafast"
       << "-g"
       << "5";
  return fixtures.Make(QString(c.name) + ".mp4", args);
}

// The middle of each field in the player's picture area.
std::vector<QColor> fieldColours(MoviePlayer& player) {
  const QImage shot = player.Widget()->grab().toImage();
  const int w = player.Width();
  const int h = player.Height() - MoviePlayer::ControllerHeight;
  std::vector<QColor> colours;
  for (const QPoint& p :
       {QPoint(w / 4, h / 4), QPoint(3 * w / 4, h / 4), QPoint(w / 4, 3 * h / 4), QPoint(3 * w / 4, 3 * h / 4)})
    colours.push_back(shot.pixelColor(p));
  return colours;
}

QString text(const QColor& c) { return QString("(%1,%2,%3)").arg(c.red()).arg(c.green()).arg(c.blue()); }
} // namespace

// A cell shows its poster until it plays, then the player's frames: the poster is converted with the
// colour matrix and range the frame declares, or the player's defaults for an untagged one (BT.709 for
// HD, BT.601 for SD, limited range), so nothing changes colour when playing starts.
TEST(PosterColours, PosterMatchesThePlayersFirstFrame) {
  MpvEnginePool::SetAudioOutput("null");
  const ColourCase cases[] = {
      {"hd709", "1280x720", "bt709", "tv"},    {"hd709full", "1280x720", "bt709", "pc"},
      {"hdUntagged", "1280x720", nullptr, ""}, {"sdUntagged", "640x480", nullptr, ""},
      {"sd709", "640x480", "bt709", "tv"},     {"sd601full", "720x576", "smpte170m", "pc"},
  };
  Fixtures fixtures;
  for (const ColourCase& c : cases) {
    SCOPED_TRACE(c.name);
    const MovieRef movie = OpenAsMovie(FolderItem(makeFields(fixtures, c)));
    ASSERT_TRUE(movie);
    MoviePlayer& player = ColourWindow::Instance().Player();
    player.SetMovie(movie);
    ASSERT_TRUE(WaitUntil([&] { return PosterService::Cached(movie->File()) != nullptr; }, 10000));
    RunEventLoop(20);
    const std::vector<QColor> poster = fieldColours(player);
    const int painted = player.FramesPainted();
    player.Play();
    ASSERT_TRUE(WaitUntil([&] { return player.FramesPainted() > painted; }, 10000));
    const std::vector<QColor> played = fieldColours(player);
    player.Stop();
    for (size_t i = 0; i < poster.size(); ++i) {
      const QColor a = poster[i], b = played[i];
      const int apart =
          std::max({std::abs(a.red() - b.red()), std::abs(a.green() - b.green()), std::abs(a.blue() - b.blue())});
      EXPECT_LE(apart, 4) << "field " << i << ": poster " << text(a).toStdString() << ", playing "
                          << text(b).toStdString();
    }
    ColourWindow::CloseAll();
    RunEventLoop(20);
  }
  MpvEnginePool::Clear();
}

/*
 * Loads 25 movies from a folder, an iPod volume and an iPhoto library, each time after paging
 * another list forward, and checks that the first page shows again. The sources are imitated with
 * links in test folders, a volume list that holds just the iPod folder, and an album file written
 * here.
 */
#include "SourceHelpers.h"

#include <QTemporaryDir>

namespace {
// Writes the album as a property list whose images are keyed from 1. Paths are escaped, since an
// ampersand or angle bracket in one would break the XML.
QByteArray albumOf(const QStringList& movies) {
  QByteArray entries;
  for (int i = 0; i < movies.size(); ++i)
    entries += "<key>" + QByteArray::number(i + 1) + "</key><dict><key>MediaType</key><string>Movie</string>" +
               "<key>ImagePath</key><string>" + movies[i].toHtmlEscaped().toUtf8() + "</string></dict>\n";
  return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\">\n<dict>\n"
         "<key>Application Version</key><string>6.0.6</string>\n<key>Master Image List</key>\n<dict>\n" +
         entries + "</dict>\n</dict>\n</plist>\n";
}

struct MovieListTest : SourceTest {};
} // namespace

// Whatever the list was paged to, every source's new load opens on its first movie.
TEST_F(MovieListTest, ANewLoadAfterPagingOpensOnTheFirstPage) {
  QTemporaryDir disks;
  const QString paged = fx.Dir() + "/paged", folder = fx.Dir() + "/folder", iPod = disks.filePath("IPOD");
  const QString album = SpecialFolder::Pictures().NativePath() + "/iPhoto Library/AlbumData.xml";
  QStringList albumMovies;
  for (int i = 0; i < 25; ++i) {
    // Two digits with a leading zero, so that sorting by name gives the numeric order m00 to m24.
    const QString name = QString("m%1").arg(i, 2, 10, QChar('0'));
    Link(paged + "/" + name + ".mov");
    Link(folder + "/" + name + ".mov");
    Link(iPod + "/iPod_Control/Music/F00/" + name + ".m4v");
    albumMovies << Link(QFileInfo(album).path() + "/Originals/" + name + ".mov");
  }
  QFile file(album);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.write(albumOf(albumMovies));
  file.close();
  SetVolumesForTests([iPod] { return std::vector<FolderItem>{FolderItem(iPod)}; });

  const struct {
    const char* source;
    std::function<void()> load;
  } cases[] = {
      {"a folder", [&] { w->LoadNewMovies(FolderItem(folder)); }},
      {"an iPod", [&] { w->OpeniPodButton_Action(); }},
      {"the iPhoto library",
       [&] {
         Module1.iPhotoAlias = "nil";
         w->OpeniPhotoButton_Action();
       }},
  };
  w->NumDisplayedMoviesField().SetText("10");
  w->AutoNumMovies().SetValue(false);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.source);
    w->LoadNewMovies(FolderItem(paged));
    Module1.FirstMovie = 0; // each source on its own, whatever the case before left
    // With 10 movies to a page this moves the first movie from 0 to 10, hence m10.mov. Without it
    // the check for 0 after the load would prove nothing.
    w->NextPageButton_Action();
    ASSERT_EQ(w->ThumbText(0).Text().toStdString(), "m10.mov");

    c.load();
    EXPECT_EQ(Module1.TotalMovies, 25);
    EXPECT_EQ(Module1.FirstMovie, 0);
    // Compared with the list's own first entry and not with a fixed name, as the file extension
    // differs between the sources.
    EXPECT_EQ(w->ThumbText(0).Text().toStdString(), Module1.MovieFolderitem(0).Name().toStdString());
    EXPECT_EQ(w->NumDisplayedMoviesText().Text().toStdString(), "Movies #1-10 of 25 displayed");
  }
  EXPECT_TRUE(dialogs->Messages.isEmpty()) << dialogs->Messages.join("|").toStdString();
}

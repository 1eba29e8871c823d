// Reading an album file of 50,000 entries (10,000 movies, about 40 MB) into the movie list, beside a
// bare XML pass over the same file.
#include "browser/MainWindow.h"
#include "shell/Module1.h"
#include "support/TestEnvironment.h"

#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QXmlStreamReader>
#include <cstdio>

namespace {
// Resident and peak resident memory in MB, from the kernel's own account.
double statusMB(const char* field) {
  // Gives 0 when the file can't be opened or the field is missing, so a figure of 0 MB means no
  // reading.
  QFile status("/proc/self/status");
  if (!status.open(QIODevice::ReadOnly)) return 0;
  // The kernel gives these sizes in kB: "VmRSS:  20480 kB" loses its field name, is trimmed and
  // cut at the space, and 20480 / 1024 gives 20 MB.
  for (const QByteArray& line : status.readAll().split('\n'))
    if (line.startsWith(field)) return line.mid(qstrlen(field)).trimmed().split(' ').value(0).toDouble() / 1024.0;
  return 0;
}

void resetPeak() {
  // Writing 5 to clear_refs sets VmHWM back to the present resident size. Without it the peak read
  // after the parse could be one reached earlier, while the album was written or the bare pass
  // ran.
  QFile clear("/proc/self/clear_refs");
  if (clear.open(QIODevice::WriteOnly)) clear.write("5");
}

// One entry of the album's image list. Id 12345 as an image becomes IMG_12345.JPG in Roll 123,
// since a hundred ids in a row share a roll.
QByteArray entry(int id, bool movie) {
  const QByteArray n = QByteArray::number(id);
  const QByteArray folder =
      "/Users/someone/Pictures/iPhoto Library/Originals/2008/Roll " + QByteArray::number(id / 100);
  const QByteArray name = movie ? "MVI_" + n + ".MOV" : "IMG_" + n + ".JPG";
  QByteArray e = "\t\t<key>" + n + "</key>\n\t\t<dict>\n";
  e += "\t\t\t<key>MediaType</key>\n\t\t\t<string>" + QByteArray(movie ? "Movie" : "Image") + "</string>\n";
  e += "\t\t\t<key>Caption</key>\n\t\t\t<string>" + name + "</string>\n";
  // The ampersand is written as an entity, which keeps the file well formed and gives the reader
  // an entity to resolve in each entry.
  e += "\t\t\t<key>Comment</key>\n\t\t\t<string>Summer &amp; friends at the lake, evening light</string>\n";
  e += "\t\t\t<key>GUID</key>\n\t\t\t<string>8A3F2C1E-" + n.rightJustified(8, '0') +
       "-4D2B-9E61-3C5A7B8D9F01</string>\n";
  e += "\t\t\t<key>Aspect Ratio</key>\n\t\t\t<real>1.333333</real>\n";
  e += "\t\t\t<key>Rating</key>\n\t\t\t<integer>3</integer>\n";
  e += "\t\t\t<key>Roll</key>\n\t\t\t<integer>" + QByteArray::number(id / 100) + "</integer>\n";
  e += "\t\t\t<key>DateAsTimerInterval</key>\n\t\t\t<real>220451234.000000</real>\n";
  e += "\t\t\t<key>ModDateAsTimerInterval</key>\n\t\t\t<real>220451299.000000</real>\n";
  e += "\t\t\t<key>ImagePath</key>\n\t\t\t<string>" + folder + "/" + name + "</string>\n";
  e += "\t\t\t<key>OriginalPath</key>\n\t\t\t<string>" + folder + "/" + name + "</string>\n";
  return e + "\t\t</dict>\n";
}
} // namespace

int main(int argc, char** argv) {
  const double atStart = statusMB("VmRSS:");
  // Built after the first memory reading, so that atStart leaves out what the environment takes.
  TestEnvironment environment(argc, argv);
  QTemporaryDir dir;
  const QString path = dir.filePath("AlbumData.xml");
  {
    // The inner block closes the file, so its buffered end is written before the size is taken and
    // the readers open it.
    QFile out(path);
    if (!out.open(QIODevice::WriteOnly)) return 1;
    out.write("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<!DOCTYPE plist PUBLIC \"-//Apple//DTD PLIST 1.0//EN\" "
              "\"http://www.apple.com/DTDs/PropertyList-1.0.dtd\">\n<plist version=\"1.0\">\n<dict>\n"
              "\t<key>Application Version</key>\n\t<string>7.1.5 (263)</string>\n"
              "\t<key>Master Image List</key>\n\t<dict>\n");
    // Ids 0, 5, 10 up to 49995 are movies: 10,000 of 50,000, the count the final check expects.
    for (int i = 0; i < 50000; ++i)
      out.write(entry(i, i % 5 == 0));
    out.write("\t</dict>\n</dict>\n</plist>\n");
  }
  const double megabytes = QFileInfo(path).size() / 1e6;

  // The reference: one bare pass of the XML reader.
  QElapsedTimer clock;
  clock.start();
  {
    QFile in(path);
    in.open(QIODevice::ReadOnly);
    QXmlStreamReader xml(&in);
    while (!xml.atEnd())
      xml.readNext();
  }
  const double bare = clock.elapsed() / 1000.0;

  // The state is replaced before the Redims, as replacing it afterwards would throw the sized
  // arrays away.
  Module1 = ModuleState();
  MainWindow& w = MainWindow::Instance();
  Module1.MovieFolderitem.Redim(10000);
  Module1.MovieFolderItemLabel.Redim(10000);
  // Taken after the arrays are sized and before the peak is reset, so that peakAbove holds just
  // the parse's growth.
  const double before = statusMB("VmRSS:");
  resetPeak();
  clock.restart();
  w.ParseiPhotoDB(FolderItem(path));
  const double seconds = clock.elapsed() / 1000.0;
  const double peakAbove = statusMB("VmHWM:") - before;

  // Speed and memory count only together with the full number of movies. The verdict is printed
  // and the exit code stays 0 either way.
  const bool met = Module1.TotalMovies == 10000 && seconds <= 2.0 && peakAbove < 40.0;
  std::printf("ParseiPhotoDB: %d movies from %.1f MB in %.2f s (bare XML pass %.2f s, ratio %.2f); "
              "peak %.1f MB above the %.0f MB before it (process start %.0f MB); target 2 s, 40 MB: %s\n",
              Module1.TotalMovies, megabytes, seconds, bare, bare > 0 ? seconds / bare : 0.0, peakAbove, before,
              atStart, met ? "met" : "NOT met");
  return 0;
}

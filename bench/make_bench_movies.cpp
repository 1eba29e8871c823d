// Makes every benchmark's movies ahead of a run (each benchmark also makes what it lacks).
#include "support/BenchMovies.h"

#include <QCoreApplication>
#include <cstdio>

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  // The sets named on the command line (hd1080, uhd2160, hd720), or all of them.
  QStringList sets = app.arguments().mid(1);
  if (sets.isEmpty()) sets = {"hd1080", "uhd2160", "hd720"};
  bool ok = true;
  for (const QString& set : sets) {
    const std::vector<BenchMovies::Spec> specs = set == "hd1080"    ? BenchMovies::Hd1080()
                                                 : set == "uhd2160" ? BenchMovies::Uhd2160()
                                                 : set == "hd720"   ? BenchMovies::Hd720()
                                                                    : std::vector<BenchMovies::Spec>{};
    if (specs.empty()) {
      std::printf("no set named %s\n", qPrintable(set));
      return 2;
    }
    ok = !BenchMovies::Make(set, specs).isEmpty() && ok;
  }
  std::printf("%s\n", ok ? "the benchmark movies are ready" : "some benchmark movies could not be made");
  return ok ? 0 : 1;
}

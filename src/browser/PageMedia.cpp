/*
 * Stands between the page's cells and the media layer: it opens a batch of files into players,
 * empties them, answers questions about what they hold and tests files for being movies. The
 * replaceable file test is the one piece of state kept here.
 */
#include "browser/PageMedia.h"

#include "platform/media/Movie.h"
#include "platform/media/MoviePlayer.h"
#include "platform/media/MpvEngine.h"

namespace {
// Built on first use and empty until set; the reference lets SetMovieFileTest replace it in place.
std::function<bool(const FolderItem&)>& movieFileTest() {
  static std::function<bool(const FolderItem&)> test;
  return test;
}

} // namespace

namespace PageMedia {

std::vector<bool> OpenInto(const std::vector<FolderItem>& files, const std::function<MoviePlayer&(int)>& player) {
  // Opened together on the media workers, handed to the cells in index order.
  const std::vector<MovieRef> movies = OpenAsMovies(files);
  std::vector<bool> opened(files.size(), false);
  for (size_t i = 0; i < files.size(); ++i) {
    MoviePlayer& p = player(static_cast<int>(i));
    p.SetMovie(movies[i]);
    // Read back from the player, so the answer tells what the cell really holds.
    opened[i] = p.Movie() != nullptr;
  }
  return opened;
}

void Release(MoviePlayer& player) { player.SetMovie(nullptr); }
void PrewarmPlayer() { MpvEnginePool::Prewarm(1); }
bool HasMovie(const MoviePlayer& player) { return player.Movie() != nullptr; }
bool IsSoundOnly(const MoviePlayer& player) {
  const MovieRef movie = player.Movie();
  // An empty player gives false, not sound only.
  return movie && movie->MovieHeight() == 0;
}

std::vector<bool> AreMovieFiles(const std::vector<FolderItem>& items) {
  return AreMovieFilesMBS(items, movieFileTest());
}

void SetMovieFileTest(std::function<bool(const FolderItem&)> test) { movieFileTest() = std::move(test); }

} // namespace PageMedia

#include "browser/PageMedia.h"

#include "platform/framework/Basics.h"
#include "platform/media/Movie.h"
#include "platform/media/MoviePlayer.h"
#include "shell/Module1.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <thread>

namespace {
std::function<bool(const FolderItem&)>& movieFileTest() {
  static std::function<bool(const FolderItem&)> test;
  return test;
}

} // namespace

namespace PageMedia {

std::vector<bool> OpenInto(const std::vector<FolderItem>& files, const std::function<MoviePlayer&(int)>& player) {
  const size_t count = files.size();
  std::vector<MovieFacts> facts(count);
  std::vector<char> readable(count, 0);
  std::vector<QString> paths(count);
  for (size_t i = 0; i < count; ++i)
    paths[i] = files[i].NativePath();

  // The page's files are probed on worker threads; only plain values cross back.
  std::atomic<size_t> next{0};
  std::atomic<size_t> done{0};
  const size_t workers = std::min<size_t>(count, std::max(1u, std::thread::hardware_concurrency()));
  std::vector<std::thread> pool;
  for (size_t w = 0; w < workers; ++w) {
    pool.emplace_back([&] {
      for (size_t i = next++; i < count; i = next++) {
        readable[i] = ReadMovieFacts(paths[i], facts[i]) ? 1 : 0;
        ++done;
      }
    });
  }
  while (done.load() < count) {
    YieldToEventLoop();
    std::this_thread::sleep_for(std::chrono::microseconds(500));
  }
  for (auto& t : pool)
    t.join();

  // Handed to the cells in index order.
  std::vector<bool> opened(count, false);
  for (size_t i = 0; i < count; ++i) {
    MovieRef movie = readable[i] ? std::make_shared<Movie>(files[i], facts[i]) : nullptr;
    MoviePlayer& p = player(static_cast<int>(i));
    p.SetMovie(movie);
    opened[i] = p.Movie() != nullptr;
  }
  return opened;
}

void Release(MoviePlayer& player) { player.SetMovie(nullptr); }
bool HasMovie(const MoviePlayer& player) { return player.Movie() != nullptr; }
bool IsSoundOnly(const MoviePlayer& player) {
  const MovieRef movie = player.Movie();
  return movie && movie->MovieHeight() == 0;
}

bool IsMovieFile(const FolderItem& item) {
  if (movieFileTest()) return movieFileTest()(item);
  return IsMovieFileMBS(item);
}

std::vector<bool> AreMovieFiles(const std::vector<FolderItem>& items) {
  if (!movieFileTest()) return AreMovieFilesMBS(items);
  // The items were all read before any cancel seen on entry; one that comes during the batch stops it.
  const bool cancelledBefore = Module1.CancelList;
  std::vector<bool> movies(items.size(), false);
  for (size_t i = 0; i < items.size() && (cancelledBefore || !Module1.CancelList); ++i)
    movies[i] = movieFileTest()(items[i]);
  return movies;
}

void SetMovieFileTest(std::function<bool(const FolderItem&)> test) { movieFileTest() = std::move(test); }

} // namespace PageMedia

#pragma once

#include "platform/framework/FolderItem.h"

#include <functional>
#include <vector>

class MoviePlayer;

// What the page display and the crawl ask of the media layer.
namespace PageMedia {
// Opens each file as a movie and gives it to player(i); returns whether each opened.
std::vector<bool> OpenInto(const std::vector<FolderItem>& files, const std::function<MoviePlayer&(int)>& player);
void Release(MoviePlayer& player);
// Builds one playing engine ahead of the first rollover, unless one waits already.
void PrewarmPlayer();
bool HasMovie(const MoviePlayer& player);
// A movie without a video track.
bool IsSoundOnly(const MoviePlayer& player);

// The crawl's movie-file test over a batch, in parallel on the media workers; tests put a fast
// stand-in in its place (null restores the real one).
std::vector<bool> AreMovieFiles(const std::vector<FolderItem>& items);
// The stand-in is asked file by file inside the real batch, on the workers: it must be thread-safe.
void SetMovieFileTest(std::function<bool(const FolderItem&)> test);
} // namespace PageMedia

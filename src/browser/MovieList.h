#pragma once

#include "platform/framework/FolderItem.h"

// The movie list as the iPod and iPhoto loads fill it: both lists emptied and sized for the usual
// 10001 movies, grown past that rather than dropping a movie, and cut to what was found.
namespace MovieList {
constexpr int Room = 10001;
void Reset();
// Stores the file at index n (with no label) and moves n on.
void Store(const FolderItem& item, int& n);
// The file list cut to n movies, n of them counted from the first.
void Finish(int n);
} // namespace MovieList

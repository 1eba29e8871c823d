#pragma once

#include "platform/framework/FolderItem.h"

#include <functional>

// The movie list as the folder, iPod and iPhoto loads fill it: both lists emptied and sized for the
// usual 10001 movies, grown past that rather than dropping a movie, and cut to what was found.
namespace MovieList {
constexpr int Room = 10001;
void Reset();
// Stores the file and its colour label at index n and moves n on.
void Store(const FolderItem& item, int& n, int label = 0);
// The file list cut to n movies, n of them counted from the first; the label list keeps its room.
void Finish(int n);
// Runs a source's fill with n counted from 0, a Cancel left over cleared before it and after it. A fault
// ends the fill: it is logged and shown as "...Exception in " where, and the list is cut to the n found.
void FillGuarded(const QString& where, const std::function<void(int& n)>& fill);
} // namespace MovieList

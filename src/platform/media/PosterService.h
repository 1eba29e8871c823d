#pragma once

#include "platform/framework/FolderItem.h"
#include "platform/framework/Picture.h"

#include <functional>

class QObject;

// Poster frames: decoded on worker threads, cached per file (path, size, modification time).
namespace PosterService {
// Largest box a cell or row shows; posters are scaled once to fit it, keeping their shape.
constexpr int MaxWidth = 640;
constexpr int MaxHeight = 480;

// Call these on the event thread. Request's callback runs later there (never inside Request), unless
// receiver is destroyed first; it gets nullptr when the file has no picture.
void Request(const FolderItem& file, QObject* receiver, std::function<void(PictureRef)> callback);
// The poster now, decoding on this thread when it is not cached; nullptr when the file has none.
PictureRef Get(const FolderItem& file);
// The cached poster, without decoding; nullptr when not (yet) cached.
PictureRef Cached(const FolderItem& file);
void ClearCache();
int CachedCount();
} // namespace PosterService

#pragma once

#include "platform/framework/FolderItem.h"

#include <QString>
#include <functional>

// Walks a folder's tree breadth first, each folder's entries in name order with case ignored (Linux
// lists a folder in no fixed order). Every regular file, a link to one included, goes to file with
// the name its test goes by; FIFOs, devices and sockets never do. Subfolders are walked while deep()
// answers true; a tree that leads back into itself is walked once, an unreadable folder holds nothing.
// Paths stay the file system's bytes throughout: a name that is not UTF-8 is found and kept as it
// is. The event loop runs between entries; once stopped() answers true the walk ends.
void WalkFolder(const FolderItem& folder, const std::function<bool()>& deep, const std::function<bool()>& stopped,
                const std::function<void(FolderItem file, const QString& name)>& file);

#pragma once

#include "platform/framework/FolderItem.h"

// The colour label of a file, 0 (none) to 7, kept in the extended attribute user.kavindo.label as one
// ASCII digit. A missing or unreadable attribute reads as 0.
int FinderLabelMBS(const FolderItem& f);

// Stores the label (removing the attribute for 0). False when it was not stored: a label outside 0-7,
// a missing file, or a file system that refuses extended attributes (FAT, many network mounts).
bool SetFinderLabelMBS(const FolderItem& f, int label);

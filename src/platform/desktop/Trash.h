#pragma once

#include "platform/framework/FolderItem.h"

#include <QString>

// Moves the file into the trash of its volume (the home trash, or the volume's .Trash/$uid or
// .Trash-$uid), beside the record that lets the file manager put it back. A trashed file of the same
// name is never replaced. False, with the file where it was and the reason in reason, when the file
// did not land in a trash.
bool MoveToTrash(const FolderItem& file, QString* reason = nullptr);

#pragma once

#include "platform/framework/FolderItem.h"

#include <QUrl>
#include <functional>

// Shows a file selected in the user's file manager: over the session bus where a file manager
// answers, else by opening its folder. Only a folder is ever opened.
void RevealInFileManager(const FolderItem& file);

// Tests replace the desktop's URL opener.
void SetUrlOpener(std::function<bool(const QUrl&)> opener);
bool OpenUrl(const QUrl& url);

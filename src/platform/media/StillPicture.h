#pragma once

#include "platform/framework/FolderItem.h"

#include <QImage>
#include <QObject>
#include <functional>

// Decodes a still picture at up to width x height on a worker thread; done runs later on the event
// thread with the picture (null when it cannot be decoded), unless receiver is gone by then.
void DecodeStillAsync(const FolderItem& file, int width, int height, QObject* receiver,
                      std::function<void(QImage)> done);

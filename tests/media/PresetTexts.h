#pragma once

#include <QFile>
#include <QString>

// An export preset as the program ships it (src/resources/presets/<name>.txt). The shell serves these
// texts to the program; the media layer's tests read the same files, as the shell lies above them.
inline QString PresetText(const QString& name) {
  QFile file(QStringLiteral(KAVINDO_PRESETS_DIR "/") + name + QStringLiteral(".txt"));
  if (!file.open(QIODevice::ReadOnly)) return QString();
  return QString::fromUtf8(file.readAll());
}

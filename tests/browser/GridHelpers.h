#pragma once

#include "browser/MainWindow.h"
#include "shell/Module1.h"

#include <QDir>
#include <QFile>
#include <QString>

// The browser window as its Open event leaves it: grid start values and all 100 cells.
inline MainWindow& OpenBrowserWithCells() {
  Module1 = ModuleState();
  MainWindow::SetGridConstants();
  Module1.ExtensionsString = "JPG TXT PSD PICT TIF PDF PNG RTF GIF";
  Module1.CrawlDeep = true;
  Module1.CR = QString(QChar(13));
  MainWindow& w = MainWindow::Instance();
  if (w.ThumbMovieArray().Count() < 100) w.CreateThumbnailCells();
  return w;
}

inline void Touch(const QString& path) {
  QDir().mkpath(QFileInfo(path).path());
  QFile f(path);
  f.open(QIODevice::WriteOnly);
}

#pragma once

#include "browser/MainWindow.h"
#include "shell/Module1.h"

#include <QDir>
#include <QFile>
#include <QString>

// The grid's start values, as the browser window's Open sets them.
inline void SetGridStartValues() {
  Module1.NumOfCols = 4;
  Module1.NumOfRows = 5;
  Module1.leftBorder = 160;
  Module1.oldLeftBorder = 160;
  Module1.topBorder = 67;
  Module1.bottomBorder = 10;
  Module1.thMovieWidth = 160;
  Module1.thMovieHeight = 120;
  Module1.xSpacer = 10;
  Module1.ySpacer = 15;
  Module1.maxNumPlayers = 100;
  Module1.TextSpacerPad = 0;
}

// The browser window as its Open event leaves it: grid start values and all 100 cells.
inline MainWindow& OpenBrowserWithCells() {
  Module1 = ModuleState();
  SetGridStartValues();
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

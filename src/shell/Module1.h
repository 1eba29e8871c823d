#pragma once

#include "platform/framework/Arrays.h"
#include "platform/framework/FolderItem.h"

#include <QString>

// The state the windows share: plain globals with their initial values. A test resets it by assigning
// a fresh ModuleState.
struct ModuleState {
  // Movie list and page
  Array<FolderItem> MovieFolderitem; // upper bound -1 until a load
  Array<int> MovieFolderItemLabel;   // Finder label number of each movie index
  int TotalMovies = 0;
  int FirstMovie = 0;
  int numDisplayedMovies = 0;
  int numActualDisplayedMovies = 0;
  int numUnreadableMovs = 0;
  FolderItem lastFolder;
  bool iPodIsLoaded = false;
  bool iPhotoIsLoaded = false;
  bool CancelList = false;

  // Grid geometry
  int NumOfCols = 0;
  int NumOfRows = 0;
  int thMovieWidth = 0;
  int thMovieHeight = 0;
  int xSpacer = 0;
  int ySpacer = 0;
  int leftBorder = 0;
  int oldLeftBorder = 0;
  int topBorder = 0;
  int bottomBorder = 0;
  int maxNumPlayers = 0;
  int TextSpacerPad = 0;

  // Preferences
  bool PlayOnRollover = false;
  bool ShowMovieInfo = false;
  bool MoveFilesOnDrag = false;
  bool HideControlsWindow = false;
  bool SlideShowIsAuto = false;
  int SlideshowStillDuration = 0;
  QString ExtensionsString;
  bool CrawlDeep = false;
  bool AutoCheckVersion = false;
  QString iPhotoAlias; // an alias record's bytes, one character per byte; "nil" for none

  // Favorites: column 0 the alias record, column 1 the display name
  Array2D<QString> aFavsAlias{-1, 1};
  int numFavs = 0;
  int currentFav = 0;

  // Codec tables: type, codec code, manufacturer, name, info
  Array2D<QString> CodecsVideo{0, 3};
  Array2D<QString> CodecsAudio{0, 3};

  // Player hand-over
  int CurrentMovie = 0;
  int CurrentPos = 0;
  bool SingleWindowIsOpen = false;
  bool FullWindowIsOpen = false;

  // Update check
  QString downloadsite;
  bool StillDownloading = false;
  bool TCPconnected = false;
  QString webVersion;
  QString webAddress;
  QString webFeatures;

  // Export
  QString ExportSettings;
  FolderItem ExportDestFolder;
  int numToExport = 0;
  int numToExportCompleted = 0;
  bool CancelExport = false;

  QString CR;

  // The name with "-" and n put before its last extension.
  static QString IncrementFileName(const QString& name, int n);
  // Reveals and selects f in the file manager.
  static void ShowFolderitem(const FolderItem& f);
  // False when the name's last extension, with or without its dot, is a word of ExtensionsString.
  static bool ExtensionGood(const QString& name);
};

extern ModuleState Module1;

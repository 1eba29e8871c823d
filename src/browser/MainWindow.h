#pragma once

#include "platform/framework/Controls.h"
#include "platform/framework/HTTPSocket.h"
#include "platform/framework/Menu.h"
#include "platform/framework/Window.h"
#include "platform/media/MoviePlayer.h"
#include "platform/toolbar/Toolbar.h"
#include "shell/PrefsFile.h"
#include "sources/FavoritesFile.h"

#include <chrono>
#include <functional>
#include <optional>
#include <vector>

// The browser: the program's main window.
class MainWindow : public WindowOf<MainWindow> {
public:
  static QString ClassName() { return QStringLiteral("MainWindow"); }

  int MovieDoubleClick = 0;
  bool IsResizing = false;
  int ResizeTicks = 0;
  int currentCMMClickIndex = -1;
  int currentCMMClickRow = -1;

  Canvas& BackgroundCanvas() const { return Ctl<Canvas>("BackgroundCanvas"); }
  Canvas& LabelCanvas(int i) const { return Arr<Canvas>("LabelCanvas")(i); }
  MoviePlayer& ThumbMovie(int i) const { return Arr<MoviePlayer>("ThumbMovie")(i); }
  Canvas& ThumbCanvas(int i) const { return Arr<Canvas>("ThumbCanvas")(i); }
  Label& ThumbText(int i) const { return Arr<Label>("ThumbText")(i); }
  ControlArray<Canvas> LabelCanvasArray() const { return Arr<Canvas>("LabelCanvas"); }
  ControlArray<MoviePlayer> ThumbMovieArray() const { return Arr<MoviePlayer>("ThumbMovie"); }
  ControlArray<Canvas> ThumbCanvasArray() const { return Arr<Canvas>("ThumbCanvas"); }
  ControlArray<Label> ThumbTextArray() const { return Arr<Label>("ThumbText"); }
  ESToolbarController& ToolbarControl() const { return Ctl<ESToolbarController>("ToolbarControl"); }
  ESToolbarButton& LoadButton() const { return Ctl<ESToolbarButton>("LoadButton"); }
  ESToolbarButton& LastPageButton() const { return Ctl<ESToolbarButton>("LastPageButton"); }
  ESToolbarButton& NextPageButton() const { return Ctl<ESToolbarButton>("NextPageButton"); }
  ESToolbarEndcap& EndCapButton() const { return Ctl<ESToolbarEndcap>("EndCapButton"); }
  ESToolbarButton& AddButton() const { return Ctl<ESToolbarButton>("AddButton"); }
  CheckBox& AutoNumMovies() const { return Ctl<CheckBox>("AutoNumMovies"); }
  EditField& NumDisplayedMoviesField() const { return Ctl<EditField>("NumDisplayedMoviesField"); }
  ESToolbarSeparator& SpaceButton() const { return Ctl<ESToolbarSeparator>("SpaceButton"); }
  Label& StaticText2() const { return Ctl<Label>("StaticText2"); }
  ESToolbarButton& RenameButton() const { return Ctl<ESToolbarButton>("RenameButton"); }
  ESToolbarButton& ExportButton() const { return Ctl<ESToolbarButton>("ExportButton"); }
  ESToolbarSeparator& SpaceButton2() const { return Ctl<ESToolbarSeparator>("SpaceButton2"); }
  ESToolbarButton& ExportiTunesButton() const { return Ctl<ESToolbarButton>("ExportiTunesButton"); }
  ESToolbarButton& OpeniPodButton() const { return Ctl<ESToolbarButton>("OpeniPodButton"); }
  ESToolbarSeparator& SpaceButton3() const { return Ctl<ESToolbarSeparator>("SpaceButton3"); }
  ESToolbarButton& OpeniPhotoButton() const { return Ctl<ESToolbarButton>("OpeniPhotoButton"); }
  ListBox& ListBox1() const { return Ctl<ListBox>("ListBox1"); }
  ContextualMenu& FavContextualMenu() const { return Ctl<ContextualMenu>("FavContextualMenu"); }
  EditField& FavNameField() const { return Ctl<EditField>("FavNameField"); }
  Label& StaticText1() const { return Ctl<Label>("StaticText1"); }
  Label& NumDisplayedMoviesText() const { return Ctl<Label>("NumDisplayedMoviesText"); }
  HTTPSocket& TCPSocket1() const { return Ctl<HTTPSocket>("TCPSocket1"); }
  Label& FavNameText() const { return Ctl<Label>("FavNameText"); }
  BevelButton& AddFavButton() const { return Ctl<BevelButton>("AddFavButton"); }
  BevelButton& DeletefavButton() const { return Ctl<BevelButton>("DeletefavButton"); }
  ContextualMenu& ThumbContextualMenu() const { return Ctl<ContextualMenu>("ThumbContextualMenu"); }

  // Grid sizing and live resizing (MainWindowSizing.cpp)
  // The grid's start values: 4 columns of 5 rows, the borders and spacers, room for 100 players.
  // They live in Module1, so they can be set before the window is made.
  static void SetGridConstants();
  void ApplyPerPageCount();
  void CalcSize();
  void CalcColRow();
  void BackgroundCanvas_Paint(Graphics& g);
  // The outline drawing of a live resize at the given tick count.
  void PaintResizeOutlines(Graphics& g, int now);
  void Event_Resizing() override;
  void Event_Resized() override;
  // Ends a live resize: the flag cleared and the label frames painting again.
  void EndLiveResize();

  // Page display (MainWindowPage.cpp)
  void CreateThumbnailCells();
  void DisplayMovies();
  void ResizeMoviesDown();
  void ShowMovies(int row, int col);
  void HideMovies(int index);
  void HideMovies(int row, int col);

  // Folder loading (MainWindowLoading.cpp)
  void LoadNewMovies();
  void LoadNewMovies(const FolderItem& folder);
  void Crawl(const FolderItem& folder);
  bool LoadRunning() const { return loadRunning_; }
  void Event_DropObject(const std::vector<FolderItem>& items) override;

  // iPod source (MainWindowiPod.cpp)
  void OpeniPodButton_Action();
  void LoadNewiPodMovies();
  void LoadiPod(const FolderItem& volume);

  // iPhoto library source (MainWindowiPhoto.cpp)
  void OpeniPhotoButton_Action();
  void LoadNewiPhotoMovies();
  void ParseiPhotoDB(const FolderItem& albumFile);

  // Update check (MainWindowUpdate.cpp)
  void CheckVersion();
  void TCPSocket1_Connected();
  void TCPSocket1_DownloadComplete(const QString& url, int httpStatus, const HTTPHeaders& headers,
                                   const FolderItem& file);
  void TCPSocket1_Error(int code);

  // Preferences file (MainWindowPrefs.cpp)
  // The parts of a settings value ApplySettings puts in place; a part left out keeps what it has.
  struct SettingsParts {
    bool frame = true;          // the whole frame, left and top first, as asked for
    bool pageCount = true;      // "Automatic" and the count field; a count of 0 is the empty field
    bool dragAndKeyHelp = true; // MoveFilesOnDrag and HideControlsWindow
    bool alias = true;          // the iPhoto library's record
  };
  // Puts the settings in place in the order the file keeps them: the frame, the page count, the globals.
  void ApplySettings(const PrefsFile::Settings& s, SettingsParts parts);
  void ApplySettings(const PrefsFile::Settings& s) { ApplySettings(s, SettingsParts()); }
  // The settings the window and the globals hold now, as the file would keep them.
  PrefsFile::Settings CurrentSettings() const;
  // The settings a first start has, before the preferences file is read over them.
  void SetDefaultSettings();
  // Refuses, and says so, to replace a file this run could not read.
  void WritePrefs();
  bool ReadPrefs();
  void RestoreDefaults();
  // What closing and a session save write: the same as WritePrefs, but a file this run could not read
  // is left alone without a word.
  void SavePrefs();

  // Alias records, one character per byte; "nil" for none (MainWindowAlias.cpp)
  QString CreateAliasRecord(const FolderItem& f);
  FolderItem DecodeAliasRecord(const QString& record);

  // Batch rename (MainWindowRename.cpp)
  void RenameButton_Action();

  // Export (MainWindowExport.cpp)
  void ExportButton_Action();
  void ExportiTunesButton_Action();
  // Gives the rename and export windows what they ask of this window, before one of them opens.
  static void ConnectPageRows();

  // Toolbar (MainWindowToolbar.cpp)
  void LoadButton_Open();
  void AddButton_Open();
  void SpaceButton_Open();
  void LastPageButton_Open();
  void NextPageButton_Open();
  void SpaceButton2_Open();
  void RenameButton_Open();
  void ExportButton_Open();
  void ExportiTunesButton_Open();
  void SpaceButton3_Open();
  void OpeniPodButton_Open();
  void OpeniPhotoButton_Open();
  void LoadButton_Action();
  void AddButton_Action();
  void LastPageButton_Action();
  void NextPageButton_Action();
  void AutoNumMovies_Action();
  bool NumDisplayedMoviesField_KeyDown(const QString& key);
  // Load, from the toolbar and the File menu: the favorites selection is cleared before the folder
  // dialog opens, so also when it is cancelled.
  void LoadFolderCommand();
  // Add to Favorites, from the toolbar, "+" and the File menu: an iPod is refused, then the iPhoto library.
  void AddToFavoritesCommand();

  // Favorites (MainWindowFavorites.cpp)
  void ReadFavsFile();
  void DisplayFavs();
  void WriteFavFile();
  void CreateFavsAlias();
  void CreateFavsAlias(const FolderItem& folder);
  void DeleteFav();
  void DeleteFav(int row);
  // No list row selected, the name field empty, currentFav -1.
  void ClearFavoritesSelection();
  void ListBox1_Open();
  void ListBox1_DropObject(const std::vector<FolderItem>& items);
  bool ListBox1_KeyDown(const QString& key);
  void ListBox1_Change();
  bool ListBox1_CellClick(int row, int column, int x, int y);
  bool ListBox1_MouseDown(int x, int y);
  void FavContextualMenu_Open();
  void FavContextualMenu_Action(const QString& text);
  bool FavNameField_KeyDown(const QString& key);
  void AddFavButton_Action();
  void DeletefavButton_Action();

  // Thumbnail cells: label frames, captions, rollover play, information tags, double click,
  // contextual click and dragging a movie out (MainWindowCells.cpp)
  static QColor FinderLabel(int label);
  void LabelCanvas_Paint(int index, Graphics& g);
  void ThumbCanvas_MouseEnter(int index);
  void ThumbCanvas_MouseExit(int index);
  void ThumbCanvas_MouseUp(int index, int x, int y);
  bool ThumbCanvas_MouseDown(int index, int x, int y);
  void ThumbCanvas_MouseDrag(int index, int x, int y);
  void ThumbCanvas_Paint(int index, Graphics& g);
  bool ThumbText_MouseDown(int index, int x, int y);

  // Thumbnail contextual commands and the single-movie window's opening (MainWindowFileCommands.cpp)
  void ThumbContextualMenu_Open();
  void ThumbContextualMenu_Action(const QString& text);
  // Sets the colour label of cell's movie file; false, after saying so, when the file system refused it.
  bool FinderLabelWrite(int cell, int label);
  void OpenInSingleWindow(int cell);
  // The double click closes an open single-movie window before the full-screen player opens.
  void CloseSingleWindowIfOpen();
  void CopyAndRename(int cell);
  void MoveAndRename(int cell);
  void MoveCellToTrash(int cell);

  // Codec tables (MainWindowCodecs.cpp)
  void PopulateCodecs();

  // Opening and closing (MainWindowOpen.cpp); the event bindings (MainWindow.cpp)
  void Event_Open() override;
  void Event_Close() override;

  // Menu and key commands (MainWindowMenus.cpp)
  bool _AppleAboutKavindo_Action();
  bool _FileLoadMovies_Action();
  bool _FileAddtoFavorites_Action();
  bool _FileNextPage_Action();
  bool _FileLastPage_Action();
  bool _HelpOpenReadMe_Action();
  bool _FilePreferences_Action();
  bool _FileDeleteFavorite_Action();
  bool _FileShowMovieInfo_Action();
  bool _FileHideMovieInfo_Action();
  bool Event_KeyDown(const QString& key) override;
  // The read-me beside the program.
  static FolderItem ReadMeFile();
  MenuItem& FileMenu() const { return MenuItemNamed("FileMenu"); }
  MenuItem& FileLoadMovies() const { return MenuItemNamed("FileLoadMovies"); }
  MenuItem& UntitledMenu3() const { return MenuItemNamed("UntitledMenu3"); }
  MenuItem& FileAddtoFavorites() const { return MenuItemNamed("FileAddtoFavorites"); }
  MenuItem& FileDeleteFavorite() const { return MenuItemNamed("FileDeleteFavorite"); }
  MenuItem& UntitledMenu2() const { return MenuItemNamed("UntitledMenu2"); }
  MenuItem& FileNextPage() const { return MenuItemNamed("FileNextPage"); }
  MenuItem& FileLastPage() const { return MenuItemNamed("FileLastPage"); }
  MenuItem& UntitledMenu1() const { return MenuItemNamed("UntitledMenu1"); }
  MenuItem& FileHideMovieInfo() const { return MenuItemNamed("FileHideMovieInfo"); }
  MenuItem& FileShowMovieInfo() const { return MenuItemNamed("FileShowMovieInfo"); }
  MenuItem& UntitledItem() const { return MenuItemNamed("UntitledItem"); }
  MenuItem& FilePreferences() const { return MenuItemNamed("FilePreferences"); }
  MenuItem& UntitledMenu4() const { return MenuItemNamed("UntitledMenu4"); }
  MenuItem& FileQuit() const { return MenuItemNamed("FileQuit"); }
  MenuItem& EditMenu() const { return MenuItemNamed("EditMenu"); }
  MenuItem& EditUndo() const { return MenuItemNamed("EditUndo"); }
  MenuItem& UntitledMenu0() const { return MenuItemNamed("UntitledMenu0"); }
  MenuItem& EditCut() const { return MenuItemNamed("EditCut"); }
  MenuItem& EditCopy() const { return MenuItemNamed("EditCopy"); }
  MenuItem& EditPaste() const { return MenuItemNamed("EditPaste"); }
  MenuItem& EditClear() const { return MenuItemNamed("EditClear"); }
  MenuItem& HelpMenu() const { return MenuItemNamed("HelpMenu"); }
  MenuItem& HelpOpenReadMe() const { return MenuItemNamed("HelpOpenReadMe"); }
  MenuItem& AppleAboutKavindo() const { return MenuItemNamed("AppleAboutKavindo"); }

protected:
  void BindEvents() override;
  void AddMenuHandlers() override;

private:
  friend class WindowOf<MainWindow>;
  MainWindow() = default;
  bool pageDisplayRunning_ = false;
  bool pageDisplayAgain_ = false;
  bool resizeAfterPageDisplay_ = false;
  // The Open event has set the grid's constants; a resize that settles before (inside a message at
  // start-up) would lay out a grid of no cells and clamp the page's count to 0.
  bool gridSet_ = false;
  bool loadRunning_ = false;
  // The movie list came from a folder (not an iPod or the iPhoto library).
  bool folderShown_ = false;
  enum class ListSource { Folder, iPod, iPhoto };
  // The load every source shares (MainWindowLoading.cpp): the loading window shown, lastFolder set, the
  // list emptied and filled, its first page shown and the source flags set. False when the window closed
  // during the fill; nothing is shown then.
  bool showLoadedList(ListSource source, const FolderItem& last, const std::function<void()>& fill);
  // Closing writes a file only when this run read it, found none or wrote it, so that a start-up
  // stopped early or a file that could not be read is never replaced by defaults.
  bool prefsWritable_ = false;
  // The settings the preferences file holds as far as this run read or wrote it; none without a file.
  std::optional<PrefsFile::Settings> prefsOnDisk_;
  // What the opening made of the file: the frame as set from it before the window system answers, the
  // window as the opening left it (page count included), and the frame the window system then placed.
  std::vector<PrefsFile::Settings> prefsAsOpened_;
  // The bytes of a file read as damaged, until they are kept beside it.
  QByteArray prefsDamagedBytes_;
  // The frame asked for (from the file, the designed one when the file gives none, or by Restore
  // Defaults) and since when: until the window system has answered it, it is the window's frame.
  std::optional<QRect> prefsFrameAsked_;
  std::chrono::steady_clock::time_point prefsFrameAskedAt_;
  bool frameAnswering() const;
  void notePrefsOpened();
  void notePrefsPlaced();
  void noteFrameAsked();
  // The favorites file was read, or found missing, this run: only then may closing replace it.
  bool favsFileRead_ = false;
  // The favorites the file on disk holds, as this run read or wrote them; none while there is no file.
  std::optional<std::vector<FavoritesFile::Favorite>> favsOnDisk_;
  // The bytes of a file read as damaged, until they are kept beside it.
  QByteArray favsDamagedBytes_;
  // Thumbnail cells (MainWindowCells.cpp)
  int rolloverCell_ = -1;
  QPoint dragPress_;
  bool dragStarted_ = true; // until a press on a surface
  void popCellMenu(int index);
  // Favorites (MainWindowFavorites.cpp). Adds a favorite row for the folder; false when nothing was added.
  bool appendFavorite(const FolderItem& folder);
  void removeFavorite(int row);
  // One placement of the cells at a time: one asked for meanwhile runs after it, for the size then.
  bool layoutRunning_ = false;
  bool layoutAgain_ = false;
  void placeCells(); // MainWindowPage.cpp
};

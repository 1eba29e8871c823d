/*
 * Connects the events of the main window's controls to the MainWindow methods that answer them.
 * For each control, Bind takes its name and a function that fills in the control's event slots
 * with small lambdas; these hold the window's pointer and only pass the event on. Controls that
 * exist once per thumbnail cell also pass their index, so one method serves all cells. Handlers
 * that return a bool have it handed back to the control.
 */
#include "browser/MainWindow.h"

#include "shell/Module1.h"

// Every event binding of the window, in the order of its controls.
void MainWindow::BindEvents() {
  // The name must match the one the accessor in MainWindow.h looks up. The stored lambda keeps a
  // bare pointer to the window, so it must not be called after the window is gone.
  Bind<Canvas>("BackgroundCanvas", [this](Canvas& c) { c.Paint = [this](Graphics& g) { BackgroundCanvas_Paint(g); }; });
  Bind<HTTPSocket>("TCPSocket1", [this](HTTPSocket& s) {
    s.Connected = [this] { TCPSocket1_Connected(); };
    s.DownloadComplete = [this](const QString& url, int httpStatus, const HTTPHeaders& headers,
                                const FolderItem& file) {
      // The status goes along with the file, so telling a good answer from an HTTP error page is
      // left to the handler.
      TCPSocket1_DownloadComplete(url, httpStatus, headers, file);
    };
    s.Error = [this](int code) { TCPSocket1_Error(code); };
  });
  // The four controls of a thumbnail cell (MainWindowCells.cpp).
  Bind<Canvas>("LabelCanvas",
               [this](Canvas& c) { c.Paint = [this, &c](Graphics& g) { LabelCanvas_Paint(c.Index(), g); }; });
  // Each lambda is stored in the very canvas it refers to, so that canvas must stay where it is in
  // memory. The index is read when the event fires, not when it is bound.
  Bind<Canvas>("ThumbCanvas", [this](Canvas& c) {
    c.MouseExit = [this, &c] { ThumbCanvas_MouseExit(c.Index()); };
    c.MouseEnter = [this, &c] { ThumbCanvas_MouseEnter(c.Index()); };
    c.MouseUp = [this, &c](int x, int y) { ThumbCanvas_MouseUp(c.Index(), x, y); };
    // Of this canvas's events only the press returns a result; leaving out the return would not
    // compile, as the slot's value comes from the handler.
    c.MouseDown = [this, &c](int x, int y) { return ThumbCanvas_MouseDown(c.Index(), x, y); };
    c.Paint = [this, &c](Graphics& g) { ThumbCanvas_Paint(c.Index(), g); };
    c.MouseDrag = [this, &c](int x, int y) { ThumbCanvas_MouseDrag(c.Index(), x, y); };
  });
  Bind<Label>("ThumbText", [this](Label& l) {
    // A caption answers presses through its own handler, apart from the picture's, but with the
    // same cell index.
    l.MouseDown = [this, &l](int x, int y) { return ThumbText_MouseDown(l.Index(), x, y); };
  });
  // Toolbar items, each with its one binder here.
  Bind<ESToolbarButton>("LoadButton", [this](ESToolbarButton& b) {
    // Toolbar buttons bind two events: Open for their set-up and Action for the click. The two
    // handlers often live in different source files, as the groups in MainWindow.h show.
    b.Open = [this] { LoadButton_Open(); };
    b.Action = [this] { LoadButton_Action(); };
  });
  Bind<ESToolbarButton>("LastPageButton", [this](ESToolbarButton& b) {
    b.Open = [this] { LastPageButton_Open(); };
    b.Action = [this] { LastPageButton_Action(); };
  });
  Bind<ESToolbarButton>("NextPageButton", [this](ESToolbarButton& b) {
    b.Open = [this] { NextPageButton_Open(); };
    b.Action = [this] { NextPageButton_Action(); };
  });
  Bind<ESToolbarButton>("AddButton", [this](ESToolbarButton& b) {
    b.Open = [this] { AddButton_Open(); };
    b.Action = [this] { AddButton_Action(); };
  });
  // Changes through Action, while the count field next to it is followed key by key through
  // KeyDown.
  Bind<CheckBox>("AutoNumMovies", [this](CheckBox& c) { c.Action = [this] { AutoNumMovies_Action(); }; });
  Bind<EditField>("NumDisplayedMoviesField", [this](EditField& f) {
    f.KeyDown = [this](const QString& key) { return NumDisplayedMoviesField_KeyDown(key); };
  });
  // Separators bind Open alone; they have no command to run.
  Bind<ESToolbarSeparator>("SpaceButton", [this](ESToolbarSeparator& s) { s.Open = [this] { SpaceButton_Open(); }; });
  Bind<ESToolbarButton>("RenameButton", [this](ESToolbarButton& b) {
    b.Open = [this] { RenameButton_Open(); };
    b.Action = [this] { RenameButton_Action(); };
  });
  Bind<ESToolbarButton>("ExportButton", [this](ESToolbarButton& b) {
    b.Open = [this] { ExportButton_Open(); };
    b.Action = [this] { ExportButton_Action(); };
  });
  Bind<ESToolbarSeparator>("SpaceButton2", [this](ESToolbarSeparator& s) { s.Open = [this] { SpaceButton2_Open(); }; });
  Bind<ESToolbarButton>("ExportiTunesButton", [this](ESToolbarButton& b) {
    b.Open = [this] { ExportiTunesButton_Open(); };
    b.Action = [this] { ExportiTunesButton_Action(); };
  });
  Bind<ESToolbarButton>("OpeniPodButton", [this](ESToolbarButton& b) {
    b.Open = [this] { OpeniPodButton_Open(); };
    b.Action = [this] { OpeniPodButton_Action(); };
  });
  Bind<ESToolbarSeparator>("SpaceButton3", [this](ESToolbarSeparator& s) { s.Open = [this] { SpaceButton3_Open(); }; });
  Bind<ESToolbarButton>("OpeniPhotoButton", [this](ESToolbarButton& b) {
    b.Open = [this] { OpeniPhotoButton_Open(); };
    b.Action = [this] { OpeniPhotoButton_Action(); };
  });
  // Favorites column
  Bind<ListBox>("ListBox1", [this](ListBox& l) {
    // The list reports keys, clicks in a cell and presses as separate events, each with its own
    // bool result, while Change and DropObject return nothing.
    l.Open = [this] { ListBox1_Open(); };
    l.DropObject = [this](const std::vector<FolderItem>& items) { ListBox1_DropObject(items); };
    l.KeyDown = [this](const QString& key) { return ListBox1_KeyDown(key); };
    l.Change = [this] { ListBox1_Change(); };
    l.CellClick = [this](int row, int column, int x, int y) { return ListBox1_CellClick(row, column, x, y); };
    l.MouseDown = [this](int x, int y) { return ListBox1_MouseDown(x, y); };
  });
  // Only Action is bound, and it receives the chosen item's text, so rewording a menu item also
  // affects the handler. FavContextualMenu_Open is not hooked to an event here.
  Bind<ContextualMenu>("FavContextualMenu", [this](ContextualMenu& m) {
    m.Action = [this](const QString& text) { FavContextualMenu_Action(text); };
  });
  Bind<EditField>("FavNameField", [this](EditField& f) {
    f.KeyDown = [this](const QString& key) { return FavNameField_KeyDown(key); };
  });
  // These buttons bind no Open, unlike those of the toolbar.
  Bind<BevelButton>("AddFavButton", [this](BevelButton& b) { b.Action = [this] { AddFavButton_Action(); }; });
  Bind<BevelButton>("DeletefavButton", [this](BevelButton& b) { b.Action = [this] { DeletefavButton_Action(); }; });
  // One menu serves all cells and its Action passes only text, no index; the cell clicked has to
  // be remembered elsewhere in the window. ThumbContextualMenu_Open is not bound here either.
  Bind<ContextualMenu>("ThumbContextualMenu", [this](ContextualMenu& m) {
    m.Action = [this](const QString& text) { ThumbContextualMenu_Action(text); };
  });
}

#pragma once

#include "platform/framework/Controls.h"
#include "platform/framework/MultiLineLabel.h"
#include "platform/framework/Picture.h"
#include "platform/framework/PushButton.h"
#include "platform/framework/ScrollBar.h"
#include "platform/framework/Separator.h"
#include "platform/framework/Window.h"
#include "platform/media/MoviePlayer.h"

#include <QStringList>
#include <functional>
#include <map>
#include <set>

// The design the batch rename and export windows share: one row per thumbnail cell shown on the
// browser's page (row i is cell i and movie FirstMovie + i), with the cell movie's poster and the file
// name, in a pane that scrolls vertically and follows the window's size. Each window describes its own
// size, texts and per-row control, and names the order a row's controls are made in and the places its
// fault messages name.
class PageRowsWindow : public Window {
public:
  int scrollposition = 0;
  int oldScrollPosition = 0;
  int lastPosterHeight = 0;
  bool windowIsResizing = false;
  int scrollPositionResize = 0;

  // What the rows ask of the browser window, which shows the page. Each call finds the window anew, as
  // it may close meanwhile: Browser gives nullptr then, and the others are called only after it gave the window.
  struct Host {
    std::function<Window*()> Browser;
    std::function<MoviePlayer&(int cell)> Cell;
    // The cell lets go of its movie file.
    std::function<void(int cell)> ReleaseCell;
    std::function<void(const FolderItem& folder)> LoadNewMovies;
  };
  static void SetHost(Host host);
  static const Host& TheHost();

  // Rows lie this far apart.
  static constexpr int RowSpacing = 70;

  Canvas& Canvas1() const { return Ctl<Canvas>("Canvas1"); }
  Canvas& BackGroundCanvas() const { return Ctl<Canvas>("BackGroundCanvas"); }
  MultiLineLabel& OldNameText(int i) const { return Arr<MultiLineLabel>("OldNameText")(i); }
  Canvas& PosterFrameCanvas(int i) const { return Arr<Canvas>("PosterFrameCanvas")(i); }
  Separator& Separator1(int i) const { return Arr<Separator>("Separator1")(i); }
  Label& StaticText1() const { return Ctl<Label>("StaticText1"); }
  PushButton& OKButton() const { return Ctl<PushButton>("OKButton"); }
  PushButton& CancelButton() const { return Ctl<PushButton>("CancelButton"); }
  ScrollBar& ScrollBar1() const { return Ctl<ScrollBar>("ScrollBar1"); }

  void Canvas1_Paint(Graphics& g);
  void BackGroundCanvas_Paint(Graphics& g);
  void PosterFrameCanvas_Paint(int index, Graphics& g);
  void CancelButton_Action();
  void ScrollBar1_ValueChanged();
  void Event_Resizing() override;
  void Event_Resized() override;
  void Event_Close() override;
  void Event_Open() override;

  // While Open builds the rows (the window is already up), OK stays disabled.
  bool BuildingRows() const { return buildingRows_; }

protected:
  PageRowsWindow() = default;
  // The control arrays of one row, in the order a new row's controls are made.
  virtual QStringList RowControlsInOrder() const = 0;
  // The places the fault messages name: "NilObject in " + place.
  virtual QString OpenFaultPlace() const = 0;
  virtual QString PosterPaintFaultPlace() const = 0;
  // The window's own first steps of Open, once a movie source is known to be loaded.
  virtual void OpenFirstSteps() {}
  // The shared bindings; a window's own BindEvents calls this first.
  void BindEvents() override;

private:
  void buildRows();
  void addRow(int i);
  void paintPoster(Canvas& canvas, Graphics& g);
  void reportPosterFault(const QString& text);

  struct ScaledPoster {
    PictureRef source;
    PictureRef picture;
  };
  std::map<QString, ScaledPoster> scaledPosters_;
  bool buildingRows_ = false;
  std::set<QString> postersRequested_;
  std::set<QString> postersMissing_;
  bool posterFaultReported_ = false;
};

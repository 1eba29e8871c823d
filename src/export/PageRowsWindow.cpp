#include "export/PageRowsWindow.h"

#include "platform/framework/Basics.h"
#include "platform/framework/Dialogs.h"
#include "platform/framework/FaultLog.h"
#include "platform/framework/Runtime.h"
#include "platform/media/Movie.h"
#include "shell/Module1.h"

#include <QMainWindow>
#include <QTimer>

namespace {
PageRowsWindow::Host& host() {
  static PageRowsWindow::Host theHost{[]() -> Window* { return nullptr; }, {}, {}, {}};
  return theHost;
}
} // namespace

void PageRowsWindow::SetHost(Host newHost) { host() = std::move(newHost); }

const PageRowsWindow::Host& PageRowsWindow::TheHost() { return host(); }

void PageRowsWindow::BindEvents() {
  Bind<Canvas>("Canvas1", [this](Canvas& c) { c.Paint = [this](Graphics& g) { Canvas1_Paint(g); }; });
  Bind<Canvas>("BackGroundCanvas", [this](Canvas& c) { c.Paint = [this](Graphics& g) { BackGroundCanvas_Paint(g); }; });
  Bind<Canvas>("PosterFrameCanvas",
               [this](Canvas& c) { c.Paint = [this, &c](Graphics& g) { PosterFrameCanvas_Paint(c.Index(), g); }; });
  Bind<PushButton>("CancelButton", [this](PushButton& b) { b.Action = [this] { CancelButton_Action(); }; });
  Bind<ScrollBar>("ScrollBar1", [this](ScrollBar& s) { s.ValueChanged = [this] { ScrollBar1_ValueChanged(); }; });
}

void PageRowsWindow::Event_Open() {
  if (Module1.lastFolder.IsNil()) {
    Close();
    return;
  }
  // Up and modal before the build lets the event loop run, so the browser's page cannot change under it.
  if (Window* browser = host().Browser()) ShowWithin(*browser);
  const BusyScope busy(*this);
  const bool okEnabled = OKButton().Enabled();
  OKButton().SetEnabled(false);
  {
    const ScopedFlag building(buildingRows_);
    try {
      OpenFirstSteps();
      buildRows();
    } catch (const RuntimeException&) {
      Runtime::ReportFaultIn(OpenFaultPlace());
    }
  }
  if (!IsClosed()) OKButton().SetEnabled(okEnabled);
}

void PageRowsWindow::buildRows() {
  const int rows = Module1.numActualDisplayedMovies;
  if (rows <= 0) {
    // No cell shown: row 0 would stand for no movie.
    for (const QString& name : RowControlsInOrder())
      Arr<Control>(name)(0).SetVisible(false);
  }
  for (int i = 0; i < rows; ++i) {
    if (i == 0)
      OldNameText(0).SetText(Module1.MovieFolderitem(Module1.FirstMovie).Name());
    else
      addRow(i);
    YieldToEventLoop();
    if (IsClosed()) return;
  }
  if (rows > 1) lastPosterHeight = PosterFrameCanvas(rows - 1).Top() + PosterFrameCanvas(rows - 1).Height();
  const int paneHeight = BackGroundCanvas().Height();
  if (paneHeight < lastPosterHeight)
    ScrollBar1().SetMaximum(lastPosterHeight - paneHeight);
  else
    ScrollBar1().SetVisible(false);
}

void PageRowsWindow::addRow(int i) {
  for (const QString& name : RowControlsInOrder()) {
    ControlArray<Control> array = Arr<Control>(name);
    const Control& first = array(0);
    const Control& above = array(i - 1);
    Control& added = array.Add();
    // Row 0's width, which a resize may have stretched since the design.
    added.SetBounds(first.Left(), above.Top() + RowSpacing, first.Width(), first.Height());
  }
  OldNameText(i).SetText(Module1.MovieFolderitem(Module1.FirstMovie + i).Name());
}

void PageRowsWindow::Canvas1_Paint(Graphics& g) {
  const int w = g.Width();
  const int h = g.Height();
  g.FillRect(0, 0, w, 4);
  g.FillRect(0, h - 4, w, 4);
  g.FillRect(0, 0, 4, h);
  g.FillRect(w - 4, 0, w, h);
}

void PageRowsWindow::BackGroundCanvas_Paint(Graphics& g) { (void)g; }

void PageRowsWindow::PosterFrameCanvas_Paint(int index, Graphics& g) {
  // A fault paints the stand-in and is told once the paint is over: a message box inside a paint
  // would paint again beneath itself.
  try {
    paintPoster(PosterFrameCanvas(index), g);
  } catch (const NilObjectException& fault) {
    LogFault(PosterPaintFaultPlace(), fault);
    g.ForeColor = MoviePlayer::NoMovieColor();
    g.FillRect(0, 0, g.Width(), g.Height());
    reportPosterFault("NilObject in " + PosterPaintFaultPlace());
  } catch (const OutOfBoundsException& fault) {
    LogFault(PosterPaintFaultPlace(), fault);
    g.ForeColor = MoviePlayer::NoMovieColor();
    g.FillRect(0, 0, g.Width(), g.Height());
    reportPosterFault("OutOfBounds in " + PosterPaintFaultPlace());
  }
}

void PageRowsWindow::paintPoster(Canvas& canvas, Graphics& g) {
  const int w = g.Width();
  const int h = g.Height();
  if (!host().Browser()) throw NilObjectException("no browser window");
  const MovieRef movie = host().Cell(canvas.Index()).Movie();
  if (!movie) {
    // The cell's movie was released (by OK) or the page shows no cell.
    g.ForeColor = MoviePlayer::NoMovieColor();
    g.FillRect(0, 0, w, h);
    return;
  }
  if (movie->MovieHeight() == 0) {
    g.ForeColor = Qt::black;
    g.FillRect(0, 0, w, h);
    g.ForeColor = Qt::white;
    g.TextFont = QStringLiteral("Palatino");
    g.TextSize = w / 8;
    const QString text = QStringLiteral("No Video Track");
    g.DrawString(text, (w - g.StringWidth(text)) / 2, h - g.TextSize / 2);
    return;
  }
  const FolderItem file = movie->File();
  const QString path = file.NativePath();
  // Decoding belongs to the workers: the paint shows what is cached and asks for the rest.
  const PictureRef poster = PosterService::Cached(file);
  if (!poster) {
    if (postersMissing_.count(path)) throw NilObjectException("movie without a poster");
    if (postersRequested_.insert(path).second) {
      PosterService::Request(file, canvas.Widget(), [this, path](PictureRef picture) {
        // Asked again should the cache let go of it later.
        postersRequested_.erase(path);
        if (!picture) postersMissing_.insert(path);
        for (int i = 0; i < Arr<Canvas>("PosterFrameCanvas").Count(); ++i)
          PosterFrameCanvas(i).Refresh();
      });
    }
    g.ForeColor = MoviePlayer::NoMovieColor();
    g.FillRect(0, 0, w, h);
    return;
  }
  // Scaled once per poster and size: a drag of the thumb repaints rows at every step.
  ScaledPoster& scaled = scaledPosters_[path];
  if (scaled.source != poster || !scaled.picture || scaled.picture->Width() != w || scaled.picture->Height() != h)
    scaled = {poster, ScaleMBS(poster, w, h, true, 0)};
  g.DrawPicture(*scaled.picture, 0, 0);
}

void PageRowsWindow::reportPosterFault(const QString& text) {
  if (posterFaultReported_) return;
  posterFaultReported_ = true;
  QTimer::singleShot(0, Native(), [text] { MsgBox(text); });
}

void PageRowsWindow::CancelButton_Action() { Close(); }

void PageRowsWindow::ScrollBar1_ValueChanged() {
  const int paneHeight = BackGroundCanvas().Height();
  if (paneHeight < lastPosterHeight) {
    ScrollBar1().SetVisible(true);
    // A smaller maximum may pull the value in, which runs this handler again first.
    ScrollBar1().SetMaximum(lastPosterHeight - paneHeight);
    scrollposition = -ScrollBar1().Value();
    BackGroundCanvas().Scroll(0, scrollposition - oldScrollPosition);
    oldScrollPosition = scrollposition;
  } else {
    ScrollBar1().SetVisible(false);
    BackGroundCanvas().Scroll(0, -oldScrollPosition);
    scrollposition = 0;
    oldScrollPosition = 0;
  }
}

void PageRowsWindow::Event_Resizing() {
  if (!windowIsResizing) scrollPositionResize = ScrollBar1().Value();
  windowIsResizing = true;
  ScrollBar1().SetVisible(false);
  ScrollBar1().SetValue(0);
}

void PageRowsWindow::Event_Resized() {
  windowIsResizing = false;
  ScrollBar1().SetValue(scrollPositionResize);
  ScrollBar1().SetVisible(true);
}

void PageRowsWindow::Event_Close() {}

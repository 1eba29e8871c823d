#pragma once

#include "GridHelpers.h"

#include "browser/PageMedia.h"
#include "export/BatchRenameWindow.h"
#include "platform/media/Movie.h"
#include "support/EventLoop.h"
#include "support/Fixtures.h"
#include "support/Input.h"

#include <QApplication>
#include <QFile>
#include <QStringList>
#include <gtest/gtest.h>

// The folder loaded into the browser; perPage 0 lets the page hold every movie (up to 100).
inline MainWindow& LoadIntoBrowser(const QString& dir, int perPage = 0) {
  MainWindow& w = OpenBrowserWithCells();
  w.AutoNumMovies().SetValue(perPage == 0);
  if (perPage > 0) w.NumDisplayedMoviesField().SetText(QString::number(perPage));
  w.LoadNewMovies(FolderItem(dir));
  return w;
}

// What the toolbar's Rename does, then the rows as the user sees them.
inline BatchRenameWindow& OpenRenameWindow() {
  MainWindow::Instance().RenameButton_Action();
  BatchRenameWindow* w = BatchRenameWindow::Existing();
  EXPECT_NE(w, nullptr);
  return *w;
}

// The poster canvas as painted once the posters of the page are cached.
inline QImage PaintedPoster(PageRowsWindow& w, int row) {
  const MovieRef movie = MainWindow::Instance().ThumbMovie(row).Movie();
  if (movie && movie->MovieHeight() > 0) {
    w.PosterFrameCanvas(row).Widget()->grab(); // asks for the poster when it is not cached yet
    EXPECT_TRUE(WaitUntil([&] { return PosterService::Cached(movie->File()) != nullptr; }, 20000));
    RunEventLoop();
  }
  return w.PosterFrameCanvas(row).Widget()->grab().toImage();
}

// Share of the image's pixels near the colour.
inline double ShareOf(const QImage& image, QColor color) {
  int near = 0;
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x) {
      const QColor c = image.pixelColor(x, y);
      if (std::abs(c.red() - color.red()) < 40 && std::abs(c.green() - color.green()) < 40 &&
          std::abs(c.blue() - color.blue()) < 40)
        ++near;
    }
  return double(near) / (image.width() * image.height());
}

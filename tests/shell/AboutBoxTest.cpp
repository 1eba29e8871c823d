/*
 * Tests the about box: its texts and fonts, which mouse presses close it, and its icon. The box
 * has a single instance, so each test leaves it closed and the next one builds its own. The icon
 * is judged by painting the canvas into an image and counting the pixels that differ from the
 * background.
 */
#include "shell/AboutBox.h"
#include "platform/framework/App.h"
#include "shell/Resources.h"
#include "support/EventLoop.h"
#include "support/ScriptedDialogs.h"

#include <QCoreApplication>
#include <QFontInfo>
#include <QGuiApplication>
#include <QMainWindow>
#include <QScreen>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

namespace {
// Pixels of the icon canvas that differ from the window's background.
int paintedPixels(AboutBox& box) {
  // grab paints the widget into a pixmap, so the box does not have to be on screen.
  const QImage shot = box.Canvas2().Widget()->grab().toImage();
  const QRgb background = box.Canvas2().Widget()->palette().window().color().rgb();
  int painted = 0;
  for (int y = 0; y < shot.height(); ++y)
    for (int x = 0; x < shot.width(); ++x)
      painted += shot.pixel(x, y) != background;
  return painted;
}

void closeBox() {
  // Instance would build a box only to close it, so Existing is asked instead.
  if (AboutBox* box = AboutBox::Existing()) box->Close();
  RunEventLoop();
}
} // namespace

TEST(AboutBox, ShowsVersionBuildDateAndMaker) {
  AboutBox& box = AboutBox::Instance();
  EXPECT_EQ(box.Title(), QString::fromUtf8("About Kavindo™"));
  EXPECT_EQ(box.Width(), 309);
  EXPECT_EQ(box.Height(), 475);
  EXPECT_FALSE(box.Resizable());
  EXPECT_FALSE(box.Native()->windowFlags() & Qt::WindowCloseButtonHint);
  const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
  // The tolerance covers the rounding of halves: a width of 309 gives 154.
  EXPECT_NEAR(box.Left() + box.Width() / 2, screen.center().x(), 2);

  EXPECT_EQ(box.VersionNumber().Text(), App().LongVersion());
  EXPECT_EQ(box.BuildDateStatic().Text(), "22 Mar 2010");
  EXPECT_EQ(box.StaticText4().Text(), "Tessaly");
  EXPECT_EQ(box.StaticText1().Text(), QString::fromUtf8("Kavindo™"));
  EXPECT_EQ(box.StaticText2().Text(), AboutBox::MakerWebAddress());
  // The label was compared with this same function, and two empty strings would have matched, so
  // the value itself is checked too.
  EXPECT_FALSE(AboutBox::MakerWebAddress().isEmpty());

  const QFont name = box.StaticText1().Widget()->font();
  EXPECT_TRUE(name.bold());
  EXPECT_TRUE(name.underline());
  // QFontInfo tells which font is really used, whereas QFont only repeats what was asked for.
  EXPECT_TRUE(QFontInfo(name).family().startsWith("P052")) << QFontInfo(name).family().toStdString();
  EXPECT_TRUE(box.VersionNumber().Widget()->font().underline());
  EXPECT_FALSE(box.BuildDateStatic().Widget()->font().underline());
  closeBox();
}

TEST(AboutBox, OnlyAPressOnTheBackgroundClosesIt) {
  std::vector<bool> openAfter;
  // ShowModal does not return until the box closes, so the clicks are queued beforehand and run
  // inside its event loop.
  QTimer::singleShot(0, [&] {
    AboutBox* box = AboutBox::Existing();
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->Native()->windowModality(), Qt::ApplicationModal);
    QTest::mouseClick(box->StaticText2().Widget(), Qt::LeftButton);
    // Existing is asked afresh after each click, because the box pointer must not be relied on
    // once a click may have closed it.
    openAfter.push_back(AboutBox::Existing() != nullptr);
    QTest::mouseClick(box->Canvas2().Widget(), Qt::LeftButton);
    openAfter.push_back(AboutBox::Existing() != nullptr);
    QTest::mouseClick(box->Content(), Qt::LeftButton, {}, QPoint(150, 400));
    openAfter.push_back(AboutBox::Existing() != nullptr);
  });
  QTimer::singleShot(10000, [] { closeBox(); }); // should the box stay, the test still ends
  AboutBox::Instance().ShowModal();
  EXPECT_EQ(openAfter, (std::vector<bool>{true, true, false}));
  EXPECT_EQ(AboutBox::Existing(), nullptr);
  RunEventLoop();
}

TEST(AboutBox, PaintsTheMaskedIcon) {
  AboutBox& box = AboutBox::Instance();
  // The two bounds together show a masked icon: clearly more than nothing, but less than the full
  // square of 128 by 128, which is 16384 pixels.
  EXPECT_GT(paintedPixels(box), 1000);
  EXPECT_LT(paintedPixels(box), 128 * 128) << "the mask keeps the corners";
  closeBox();
}

TEST(AboutBox, WithoutItsPicturesTheIconIsLeftOutSilently) {
  // The resources are taken away before the box is built, so it never has the pictures to paint.
  InstallResourceFork(nullptr);
  AboutBox& box = AboutBox::Instance();
  EXPECT_EQ(paintedPixels(box), 0);
  EXPECT_TRUE(ScriptedDialogs::Current().Messages.isEmpty());
  closeBox();
}

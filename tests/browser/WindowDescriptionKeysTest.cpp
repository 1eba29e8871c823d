/*
 * Checks JSON window descriptions for keys that their builder would not read. One test walks the
 * descriptions in the Qt resource folder and expects an empty report for each; the other feeds in
 * a small faulty description and pins the exact wording and order of the report.
 */
#include "platform/framework/Window.h"

#include <QDir>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <gtest/gtest.h>

// A misspelled key in a description is read as absent and its control silently takes the default.
TEST(WindowDescriptions, HoldOnlyKeysTheBuilderKnows) {
  const QStringList files = QDir(":/windows").entryList({"*.json"}, QDir::Files, QDir::Name);
  // With no files the loop below would pass without checking anything.
  ASSERT_FALSE(files.isEmpty());
  for (const QString& file : files) {
    const QStringList unknown = UnknownDescriptionKeys(LoadWindowDescription(QFileInfo(file).completeBaseName()));
    EXPECT_TRUE(unknown.isEmpty()) << file.toStdString() << ": " << unknown.join(", ").toStdString();
  }
}

// Keys are judged per class: text is accepted on the Label but reported on the canvasbutton. The
// window's own stray key comes first and bare, then the controls in their order. An unknown class
// is reported itself, and its left key is not.
TEST(WindowDescriptions, AKeyNoControlReadsIsNamedWithItsControlAndClass) {
  const QJsonObject description = QJsonDocument::fromJson(R"({
    "class": "Sample", "title": "Sample", "widht": 300,
    "controls": [
      {"name": "Caption", "class": "Label", "left": 0, "top": 0, "width": 80, "height": 16, "text": "A",
       "fontSzie": 12, "textColor": "#000000"},
      {"name": "Player", "class": "MoviePlayer", "left": 0, "top": 20, "width": 80, "height": 60, "looping": true,
       "loopng": false},
      {"name": "Bar", "class": "ESToolbarController", "left": 0, "top": 0, "width": 80, "height": 20, "IsHidden": false},
      {"name": "Surface", "class": "canvasbutton", "left": 0, "top": 0, "width": 10, "height": 10,
       "eraseBackground": false, "text": "none"},
      {"name": "Stray", "class": "NoSuchClass", "left": 0}
    ]})")
                                      .object();
  EXPECT_EQ(UnknownDescriptionKeys(description),
            QStringList({"widht", "Caption (Label): fontSzie", "Player (MoviePlayer): loopng",
                         "Surface (canvasbutton): text", "Stray: class NoSuchClass"}));
}

#pragma once

#include "export/ExportJob.h"
#include "platform/framework/Window.h"
#include "support/Fixtures.h"
#include "support/ScriptedDialogs.h"

#include <QDialog>
#include <QJsonArray>
#include <QJsonObject>
#include <QStringList>
#include <functional>
#include <gtest/gtest.h>
#include <memory>

// Stands in for the export windows: a plain window the job hides and closes.
class FakeExportWindow : public WindowOf<FakeExportWindow> {
public:
  static QString ClassName() { return QStringLiteral("FakeExportWindow"); }

protected:
  QJsonObject Description(const QString&) const override {
    return QJsonObject{{"class", ClassName()}, {"title", "Export Window"}, {"width", 300},
                       {"height", 200},        {"visible", true},          {"controls", QJsonArray()}};
  }

private:
  friend class WindowOf<FakeExportWindow>;
  FakeExportWindow() = default;
};

ExportJobInput InputFor(const QStringList& files, const std::vector<bool>& marks, const QString& destination,
                        const QString& preset = QString());

// Starts the job and runs the event loop until it has ended; false when it could not start.
bool RunJob(const std::shared_ptr<ExportJob>& job);

// Answers the exporter's settings dialogs from now on: change runs on the open dialog, then OK or Cancel.
class DialogAnswerer {
public:
  DialogAnswerer(bool ok, std::function<void(QDialog&)> change = {});
  ~DialogAnswerer();
  int Shown = 0;

private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

// Names in a folder, hidden ones included, sorted.
QStringList Names(const QString& folder);
QByteArray Bytes(const QString& path);

// Where the export settings file lives.
QString ExportSettingsPath();

// Each test with fresh scripted dialogs, the titles of the windows that open, and an empty "out" folder.
class ExportTest : public ::testing::Test {
protected:
  void SetUp() override;
  void TearDown() override;
  // Long enough that the job is still converting it while the test acts.
  QString Long(const QString& name);
  // The progress window is the one titled "Untitled".
  bool ProgressShown() const { return opened.contains("Untitled"); }

  Fixtures fx;
  ScriptedDialogs* dialogs = nullptr;
  QStringList opened;
  QString out;
};

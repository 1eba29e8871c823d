#include "RowsHelpers.h"

#include "support/ScriptedDialogs.h"
#include "support/StandardErrorCapture.h"

#include <cerrno>
#include <cstring>

// The message names only the program's code for a failed rename; the system's own error goes to the
// fault log, so a report says what really went wrong.
TEST(BatchRename, AFailedRenameLogsTheSystemsErrorBesideItsMessage) {
  Fixtures fx;
  const QString dir = fx.Path("page");
  CopyMovie(fx.MovH264Aac(), dir, {"gone.mov", "kept.mov"});
  LoadIntoBrowser(dir);
  BatchRenameWindow& w = OpenRenameWindow();
  w.NewNameField(0).SetText("back.mov");
  QFile::remove(dir + "/gone.mov");
  const StandardErrorCapture stderrText;

  w.OKButton().Push();

  EXPECT_EQ(ScriptedDialogs::Current().Messages, QStringList{"Error on file gone.mov\r\rFile was not found"});
  const QByteArray log = stderrText.Text();
  EXPECT_TRUE(log.contains("RenameOK: gone.mov: code 101: " + QByteArray(std::strerror(ENOENT)) + " (errno " +
                           QByteArray::number(ENOENT) + ")"))
      << log.toStdString();
  RunEventLoop();
}

/*
 * Has CodecTables fill the video and audio tables in Module1 from one component object.
 */
#include "browser/MainWindow.h"

#include "platform/media/QTComponentInformationMBS.h"
#include "shell/Module1.h"
#include "sources/CodecTables.h"

void MainWindow::PopulateCodecs() {
  QTComponentInformationMBS components;
  CodecTables::FillBoth(components, Module1.CodecsVideo, Module1.CodecsAudio);
}

/*
 * Builds a modal dialog from the given settings, lets the user change them, and writes them back
 * only when OK is pressed. Each combo box carries the stored value as item data beside its label,
 * so filling in and reading out both work on the data and never on the visible text. The container
 * decides which choices appear: mp4 gets neither the "Current" entries nor a way to switch video
 * or sound off. One refresh function keeps the enabled states in step with the choices.
 */
#include "platform/framework/Dialogs.h"
#include "platform/media/QTMovieExporterMBS.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

namespace {

// The second of each pair is the codec name as the settings text spells it, so it must stay one
// that takeSetting accepts.
const QList<QPair<QString, QString>> kCompressors = {
    {"H.264", "h264"}, {"MPEG-4 Video", "mpeg4"}, {"Motion JPEG", "mjpeg"}, {"Apple ProRes 422", "prores"}};
const QList<QPair<QString, QString>> kQualities = {
    {"Low", "low"}, {"Medium", "medium"}, {"High", "high"}, {"Best", "best"}};
const QList<QPair<int, int>> kSizes = {{320, 240}, {640, 480}, {720, 480}, {1280, 720}, {1920, 1080}};
const QList<int> kRates = {30, 25, 24, 15};
const QList<int> kSampleRates = {8000, 22050, 32000, 44100, 48000};
const QList<int> kAacRates = {64000, 96000, 128000, 192000, 256000};

QComboBox* combo(const QString& name, QWidget* parent) {
  auto* box = new QComboBox(parent);
  box->setObjectName(name);
  return box;
}

} // namespace

// Returns false on Cancel, with settings untouched. The container is read from settings and cannot
// be changed here.
bool ShowExporterSetupDialog(ExporterSettings& settings) {
  const bool mp4 = settings.container == "mp4";
  const DialogParent parent;
  QDialog dialog(parent.Widget());
  dialog.setObjectName("ExporterSetupDialog");
  dialog.setWindowTitle(mp4 ? "MPEG-4 Export Settings" : "Movie Settings");
  auto* layout = new QVBoxLayout(&dialog);

  auto* videoGroup = new QGroupBox("Video", &dialog);
  videoGroup->setObjectName("video");
  videoGroup->setCheckable(true);
  // Has to follow setCheckable, since a group box ignores setChecked while it is not checkable.
  videoGroup->setChecked(settings.HasVideo());
  auto* videoForm = new QFormLayout(videoGroup);
  QComboBox* compressor = combo("compressor", videoGroup);
  for (const auto& [text, value] : kCompressors)
    if (!mp4 || value == "h264") compressor->addItem(text, value);
  // With video off the codec is "none", which has no entry, so H.264 is preselected for when the
  // group is ticked. Here and in the boxes below, findData gives -1 for a value that is not
  // listed, and max turns that into the first entry.
  compressor->setCurrentIndex(std::max(0, compressor->findData(settings.HasVideo() ? settings.videoCodec : "h264")));
  videoForm->addRow("Compressor:", compressor);
  QComboBox* quality = combo("quality", videoGroup);
  for (const auto& [text, value] : kQualities)
    quality->addItem(text, value);
  quality->setCurrentIndex(std::max(0, quality->findData(settings.videoQuality)));
  quality->setEnabled(!mp4);
  videoForm->addRow("Quality:", quality);
  QComboBox* size = combo("size", videoGroup);
  // The data equals the 0 by 0 that stands for the source's size, so findData below selects this
  // entry with no special case.
  if (!mp4) size->addItem("Current", QSize(0, 0));
  for (const auto& [w, h] : kSizes)
    size->addItem(QString("%1 x %2").arg(w).arg(h), QSize(w, h));
  // A negative width marks the entry whose size comes from the two number fields; refresh and the
  // code after exec both test for it.
  size->addItem("Custom", QSize(-1, -1));
  auto* width = new QSpinBox(videoGroup);
  width->setObjectName("width");
  width->setRange(16, 4096);
  auto* height = new QSpinBox(videoGroup);
  height->setObjectName("height");
  height->setRange(16, 4096);
  const int known = size->findData(QSize(settings.width, settings.height));
  // A size not in the list, such as 800 x 600, selects the last entry, so Custom has to be added
  // last.
  size->setCurrentIndex(known >= 0 ? known : size->count() - 1);
  // The fields cannot hold 0, as their range starts at 16, so the source's size shows as 640 by
  // 480 until Custom is chosen.
  width->setValue(settings.width > 0 ? settings.width : 640);
  height->setValue(settings.height > 0 ? settings.height : 480);
  videoForm->addRow("Size:", size);
  videoForm->addRow("Width:", width);
  videoForm->addRow("Height:", height);
  QComboBox* rate = combo("frameRate", videoGroup);
  if (!mp4) rate->addItem("Current", 0);
  for (int r : kRates)
    rate->addItem(QString::number(r), r);
  // A rate that is not listed, such as 60, shows as the first entry: Current for mov, 30 for mp4.
  rate->setCurrentIndex(std::max(0, rate->findData(settings.maxFps)));
  videoForm->addRow("Frame rate:", rate);
  layout->addWidget(videoGroup);

  auto* soundGroup = new QGroupBox("Sound", &dialog);
  soundGroup->setObjectName("sound");
  soundGroup->setCheckable(true);
  soundGroup->setChecked(settings.HasAudio());
  auto* soundForm = new QFormLayout(soundGroup);
  QComboBox* format = combo("soundFormat", soundGroup);
  format->addItem("AAC", "aac");
  if (!mp4) format->addItem("Linear PCM", "pcm");
  format->setCurrentIndex(std::max(0, format->findData(settings.HasAudio() ? settings.audioCodec : "aac")));
  soundForm->addRow("Format:", format);
  QComboBox* sampleRate = combo("soundRate", soundGroup);
  if (!mp4) sampleRate->addItem("Current", 0);
  for (int r : kSampleRates)
    sampleRate->addItem(QString::number(r), r);
  sampleRate->setCurrentIndex(std::max(0, sampleRate->findData(settings.audioRate)));
  soundForm->addRow("Rate:", sampleRate);
  QComboBox* channels = combo("channels", soundGroup);
  if (!mp4) channels->addItem("Current", 0);
  channels->addItem("Mono", 1);
  channels->addItem("Stereo", 2);
  channels->setCurrentIndex(std::max(0, channels->findData(settings.audioChannels)));
  soundForm->addRow("Channels:", channels);
  QComboBox* bitrate = combo("soundBitrate", soundGroup);
  for (int r : kAacRates)
    bitrate->addItem(QString("%1 kbps").arg(r / 1000), r);
  bitrate->setCurrentIndex(std::max(0, bitrate->findData(settings.audioBitrate)));
  soundForm->addRow("AAC bit rate:", bitrate);
  layout->addWidget(soundGroup);
  // The MPEG-4 file always holds both.
  videoGroup->setCheckable(!mp4);
  // A group box that is not checkable reports itself as unchecked, which is why the tests below
  // ask for mp4 before isChecked.
  soundGroup->setCheckable(!mp4);

  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &dialog);
  layout->addWidget(buttons);
  QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
  QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
  // Captures the local widgets by reference, which holds because the signals that call it come
  // while this function is still running the dialog.
  const auto refresh = [&] {
    const bool custom = size->currentData().toSize().width() < 0;
    width->setEnabled(custom);
    height->setEnabled(custom);
    bitrate->setEnabled(format->currentData().toString() == "aac");
    // A movie with neither video nor sound would be refused by Read, so OK is disabled while both
    // groups are off.
    const bool anything = mp4 || videoGroup->isChecked() || soundGroup->isChecked();
    buttons->button(QDialogButtonBox::Ok)->setEnabled(anything);
  };
  QObject::connect(size, &QComboBox::currentIndexChanged, &dialog, refresh);
  QObject::connect(format, &QComboBox::currentIndexChanged, &dialog, refresh);
  QObject::connect(videoGroup, &QGroupBox::toggled, &dialog, refresh);
  QObject::connect(soundGroup, &QGroupBox::toggled, &dialog, refresh);
  // The starting values were set before the signals were connected, so the first state has to be
  // worked out by hand.
  refresh();

  if (dialog.exec() != QDialog::Accepted) return false;
  // Starts from the old settings so that what the dialog does not show, the container, video
  // profile and video bit rate, is carried over.
  ExporterSettings s = settings;
  s.videoCodec = mp4 || videoGroup->isChecked() ? compressor->currentData().toString() : QString("none");
  s.videoQuality = quality->currentData().toString();
  QSize chosen = size->currentData().toSize();
  // Must come before the size is stored, or the -1 that marks Custom would end up in the settings.
  if (chosen.width() < 0) chosen = QSize(width->value(), height->value());
  s.width = chosen.width();
  s.height = chosen.height();
  s.maxFps = rate->currentData().toInt();
  s.audioCodec = mp4 || soundGroup->isChecked() ? format->currentData().toString() : QString("none");
  s.audioRate = sampleRate->currentData().toInt();
  s.audioChannels = channels->currentData().toInt();
  // Stored for Linear PCM too, although the box is disabled then, so the bit rate is still there
  // when AAC is chosen again.
  s.audioBitrate = bitrate->currentData().toInt();
  settings = s;
  return true;
}

/*
 * Serves the application's pictures, texts and cursors by number from Qt's compiled-in resources,
 * through a fork that can be replaced. The named accessors go through a slot enum, which a
 * parallel table turns into resource numbers, and a cache held for the life of the process keeps
 * what was read. A cache miss asks AppResources() for the current fork, so that call's exception
 * can come out of an accessor. Preset lookup turns an export size and quality into a text number,
 * then finds the slot with that number.
 */
#include "shell/Resources.h"

#include "platform/framework/Faults.h"

#include <QDir>
#include <QFile>
#include <QPainter>
#include <QSvgRenderer>
#include <array>

namespace {
// Kind and number together name a resource: PICT 181 is ":/PICT/181" and TEXT 181 is ":/TEXT/181",
// two unrelated files.
QString resourcePath(const QString& kind, int number) { return QStringLiteral(":/%1/%2").arg(kind).arg(number); }

// builtIn tells the default fork from an installed one, since the folder check in AppResources()
// applies to the default alone.
struct Forks {
  std::unique_ptr<ResourceFork> fork = std::make_unique<ResourceFork>();
  bool builtIn = true;
};
// A function-local static is built on first use, so code running during static initialisation can
// call this too.
Forks& forks() {
  static Forks f;
  return f;
}

// The slots, in the order the resources are declared and released.
enum Slot {
  Siconback,
  SiconbackMask,
  SiPodicon,
  SiPodicon_mask,
  Sencoding_32_mask,
  Sencoding_32,
  Sref32mask,
  Sref32,
  Sadd32mask,
  Sadd32,
  Sback32mask,
  Sback32,
  Sforwd32mask,
  Sforwd32,
  Sfoldr16,
  Sforwd16,
  Sopen32mask,
  Sopen32,
  Sedit32mask,
  Sedit32,
  SiPod320x180Low,
  SiPod320x180Med,
  SiPod320x180Min,
  SiPod320x240Best,
  SiPod320x240Low,
  SiPod320x240Med,
  SiPod320x240Min,
  SiPod512x384Best,
  SiPod512x384Low,
  SiPod512x384Med,
  SiPod512x384Min,
  SiPod624x352Best,
  SiPod624x352Low,
  SiPod624x352Med,
  SiPod624x352Min,
  Sclose_32,
  Sclose_32_mask,
  Sfastf_32,
  Sfastfastf_32,
  Spause_32,
  Spause_32_mask,
  Splay_32,
  Srewnd_32,
  Ssinfo_32,
  Ssinfo_32_mask,
  Sskipb_32,
  Sskipf_32,
  SiPhoto_mask,
  SiPhoto,
  SlotCount
};
// Indexed by Slot, so an entry added to the enum needs its number at the same position here. Too
// few numbers would still compile, leaving zeros at the end. 181 and 182 occur twice, once for a
// picture and once for a text, so a number identifies a slot only within its kind.
constexpr std::array<int, SlotCount> slotNumbers = {181, 182, 184, 185, 186, 187, 188, 189, 190, 191, 192, 193, 194,
                                                    195, 198, 199, 200, 201, 202, 203, 169, 170, 171, 172, 173, 174,
                                                    175, 176, 177, 178, 179, 180, 181, 182, 183, 204, 205, 206, 207,
                                                    208, 209, 210, 211, 212, 213, 214, 215, 216, 217};
// Relies on the text slots being one unbroken run in the enum. A picture slot placed inside that
// run would be released as a text.
constexpr bool isText(int slot) { return slot >= SiPod320x180Low && slot <= SiPod624x352Min; }

// A picture slot counts as read when its reference is not null. A text needs the loaded flag,
// because an empty string is also a valid result of a lookup.
struct Slots {
  std::array<PictureRef, SlotCount> pictures;
  std::array<QString, SlotCount> texts;
  std::array<bool, SlotCount> loaded{};
};
Slots& cache() {
  static Slots s;
  return s;
}

// A null result is stored but does not count as held, so the next call asks the fork again.
PictureRef picture(Slot slot) {
  PictureRef& held = cache().pictures[slot];
  if (held) return held;
  held = AppResources().GetPicture(slotNumbers[slot]);
  return held;
}

// The flag is set after the lookup, so an exception from AppResources() leaves the slot unread and
// a later call tries again. A missing text is remembered as an empty string.
QString text(Slot slot) {
  Slots& s = cache();
  if (s.loaded[slot]) return s.texts[slot];
  const std::optional<QByteArray> bytes = AppResources().GetResource(QStringLiteral("TEXT"), slotNumbers[slot]);
  s.texts[slot] = bytes ? QString::fromUtf8(*bytes) : QString();
  s.loaded[slot] = true;
  return s.texts[slot];
}
} // namespace

// Renders the SVG once at its own default size; the result is a bitmap, so drawing it larger later
// gains no detail. An absent file and one the renderer rejects both give null.
PictureRef ResourceFork::GetPicture(int number) {
  const QString path = resourcePath(QStringLiteral("PICT"), number);
  if (!QFile::exists(path)) return nullptr;
  QSvgRenderer renderer(path);
  if (!renderer.isValid()) return nullptr;
  QImage image(renderer.defaultSize(), QImage::Format_ARGB32_Premultiplied);
  // A new QImage holds uninitialised memory, and the SVG need not paint every pixel.
  image.fill(Qt::transparent);
  QPainter painter(&image);
  renderer.render(&painter);
  // The painter has to let go of the image before the image is moved into the Picture.
  painter.end();
  return std::make_shared<Picture>(std::move(image));
}

// An empty file that opens gives an empty byte array, which differs from the nullopt of a file
// that cannot be opened.
std::optional<QByteArray> ResourceFork::GetResource(const QString& type, int number) {
  QFile file(resourcePath(type, number));
  if (!file.open(QIODevice::ReadOnly)) return std::nullopt;
  return file.readAll();
}

// A cursor picture's hot spot is its top-left corner.
std::optional<QCursor> ResourceFork::GetCursor(int number) {
  const QString path = resourcePath(QStringLiteral("CURS"), number);
  if (!QFile::exists(path)) return std::nullopt;
  QSvgRenderer renderer(path);
  if (!renderer.isValid()) return std::nullopt;
  QPixmap pixmap(renderer.defaultSize());
  pixmap.fill(Qt::transparent);
  QPainter painter(&pixmap);
  renderer.render(&painter);
  painter.end();
  return QCursor(pixmap, 0, 0);
}

// The check runs on every call, not once. An installed fork is accepted as it is, even when the
// built-in PICT folder is missing; a null one throws.
ResourceFork& AppResources() {
  Forks& f = forks();
  if (!f.fork || (f.builtIn && !QDir(QStringLiteral(":/PICT")).exists()))
    throw NilObjectException("the application's resources are not available");
  return *f.fork;
}

// Takes ownership and destroys the previous fork, which ends any reference obtained from
// AppResources(). The cache is left alone, so slots already read keep answering from the old fork.
void InstallResourceFork(std::unique_ptr<ResourceFork> fork) {
  forks().fork = std::move(fork);
  forks().builtIn = false;
}

// Replacing the whole cache also clears the loaded flags, so texts are read afresh, which
// ReleaseResources() does not bring about.
void RestoreResourcesForTests() {
  forks() = Forks();
  cache() = Slots();
}

PictureRef iconback() { return picture(Siconback); }
PictureRef iconbackMask() { return picture(SiconbackMask); }
PictureRef iPodicon() { return picture(SiPodicon); }
PictureRef iPodicon_mask() { return picture(SiPodicon_mask); }
PictureRef encoding_32_mask() { return picture(Sencoding_32_mask); }
PictureRef encoding_32() { return picture(Sencoding_32); }
PictureRef ref32mask() { return picture(Sref32mask); }
PictureRef ref32() { return picture(Sref32); }
PictureRef add32mask() { return picture(Sadd32mask); }
PictureRef add32() { return picture(Sadd32); }
PictureRef back32mask() { return picture(Sback32mask); }
PictureRef back32() { return picture(Sback32); }
PictureRef forwd32mask() { return picture(Sforwd32mask); }
PictureRef forwd32() { return picture(Sforwd32); }
PictureRef foldr16() { return picture(Sfoldr16); }
PictureRef forwd16() { return picture(Sforwd16); }
PictureRef open32mask() { return picture(Sopen32mask); }
PictureRef open32() { return picture(Sopen32); }
PictureRef edit32mask() { return picture(Sedit32mask); }
PictureRef edit32() { return picture(Sedit32); }
QString iPod320x180Low() { return text(SiPod320x180Low); }
QString iPod320x180Med() { return text(SiPod320x180Med); }
QString iPod320x180Min() { return text(SiPod320x180Min); }
QString iPod320x240Best() { return text(SiPod320x240Best); }
QString iPod320x240Low() { return text(SiPod320x240Low); }
QString iPod320x240Med() { return text(SiPod320x240Med); }
QString iPod320x240Min() { return text(SiPod320x240Min); }
QString iPod512x384Best() { return text(SiPod512x384Best); }
QString iPod512x384Low() { return text(SiPod512x384Low); }
QString iPod512x384Med() { return text(SiPod512x384Med); }
QString iPod512x384Min() { return text(SiPod512x384Min); }
QString iPod624x352Best() { return text(SiPod624x352Best); }
QString iPod624x352Low() { return text(SiPod624x352Low); }
QString iPod624x352Med() { return text(SiPod624x352Med); }
QString iPod624x352Min() { return text(SiPod624x352Min); }
PictureRef close_32() { return picture(Sclose_32); }
PictureRef close_32_mask() { return picture(Sclose_32_mask); }
PictureRef fastf_32() { return picture(Sfastf_32); }
PictureRef fastfastf_32() { return picture(Sfastfastf_32); }
PictureRef pause_32() { return picture(Spause_32); }
PictureRef pause_32_mask() { return picture(Spause_32_mask); }
PictureRef play_32() { return picture(Splay_32); }
PictureRef rewnd_32() { return picture(Srewnd_32); }
PictureRef sinfo_32() { return picture(Ssinfo_32); }
PictureRef sinfo_32_mask() { return picture(Ssinfo_32_mask); }
PictureRef skipb_32() { return picture(Sskipb_32); }
PictureRef skipf_32() { return picture(Sskipf_32); }
PictureRef iPhoto_mask() { return picture(SiPhoto_mask); }
PictureRef iPhoto() { return picture(SiPhoto); }

// Both strings must match a list entry exactly, including case. "512x384 (TV)" with "High" gives
// row 2, column 2, which is 178, the number of SiPod512x384Med. The order of both lists must stay
// in step with the table's rows and columns.
int iPodPresetNumber(const QString& size, const QString& quality) {
  static const QStringList sizes = {"320x240 (iPod)", "320x180 (iPod 16:9)", "512x384 (TV)", "624x352 (TV 16:9)"};
  static const QStringList qualities = {"Low", "Medium", "High", "Best"};
  // Quality Low takes the preset ending in Min, Medium the one in Low, High Med, Best Best; 320x180 has
  // no Best of its own.
  static const int table[4][4] = {
      {175, 173, 174, 172}, {171, 169, 170, 170}, {179, 177, 178, 176}, {183, 181, 182, 180}};
  // indexOf gives -1 for an unknown string, which must be caught before it is used as an index.
  const qsizetype s = sizes.indexOf(size), q = qualities.indexOf(quality);
  if (s < 0 || q < 0) return 0;
  return table[s][q];
}

// The search stays within the text slots because picture numbers overlap: 181 has to find
// SiPod624x352Low, not Siconback. The 0 for an unknown pair matches no slot and falls through to
// the empty string.
QString iPodPresetText(const QString& size, const QString& quality) {
  const int number = iPodPresetNumber(size, quality);
  for (int slot = SiPod320x180Low; slot <= SiPod624x352Min; ++slot)
    if (slotNumbers[slot] == number) return text(static_cast<Slot>(slot));
  return QString();
}

// Drops the cache's own references; a picture still held by a caller lives on. Afterwards a
// picture accessor reads its file again, while a text that had been read comes back empty because
// its loaded flag stays set.
void ReleaseResources() {
  Slots& s = cache();
  for (int slot = 0; slot < SlotCount; ++slot) {
    if (isText(slot))
      s.texts[slot].clear();
    else
      s.pictures[slot].reset();
  }
}

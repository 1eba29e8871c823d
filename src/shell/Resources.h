#pragma once

#include "platform/framework/Picture.h"

#include <QByteArray>
#include <QCursor>
#include <QString>
#include <memory>
#include <optional>

// The application's own resources, looked up by kind and number: pictures, "TEXT" resources and
// cursors, stored under resources/ as PICT/<n>, TEXT/<n> and CURS/<n>.
class ResourceFork {
public:
  virtual ~ResourceFork() = default;
  // Nil when the number is absent.
  virtual PictureRef GetPicture(int number);
  // Nothing when the number is absent.
  virtual std::optional<QByteArray> GetResource(const QString& type, int number);
  virtual std::optional<QCursor> GetCursor(int number);
};

// The application's resources; NilObjectException when they are not available.
ResourceFork& AppResources();
// Tests replace the resources; null makes them unavailable.
void InstallResourceFork(std::unique_ptr<ResourceFork> fork);
// Tests put the built-in resources back, with nothing read yet.
void RestoreResourcesForTests();

// One accessor per resource. A picture is read once when present and looked up again while absent; a
// text is read once whatever the lookup gave.
PictureRef iconback();
PictureRef iconbackMask();
PictureRef iPodicon();
PictureRef iPodicon_mask();
PictureRef encoding_32_mask();
PictureRef encoding_32();
PictureRef ref32mask();
PictureRef ref32();
PictureRef add32mask();
PictureRef add32();
PictureRef back32mask();
PictureRef back32();
PictureRef forwd32mask();
PictureRef forwd32();
PictureRef foldr16();
PictureRef forwd16();
PictureRef open32mask();
PictureRef open32();
PictureRef edit32mask();
PictureRef edit32();
QString iPod320x180Low();
QString iPod320x180Med();
QString iPod320x180Min();
QString iPod320x240Best();
QString iPod320x240Low();
QString iPod320x240Med();
QString iPod320x240Min();
QString iPod512x384Best();
QString iPod512x384Low();
QString iPod512x384Med();
QString iPod512x384Min();
QString iPod624x352Best();
QString iPod624x352Low();
QString iPod624x352Med();
QString iPod624x352Min();
PictureRef close_32();
PictureRef close_32_mask();
PictureRef fastf_32();
PictureRef fastfastf_32();
PictureRef pause_32();
PictureRef pause_32_mask();
PictureRef play_32();
PictureRef rewnd_32();
PictureRef sinfo_32();
PictureRef sinfo_32_mask();
PictureRef skipb_32();
PictureRef skipf_32();
PictureRef iPhoto_mask();
PictureRef iPhoto();

// The drag cursor; fetched anew at every drag, never cached.
constexpr int DragCursorNumber = 1044;

// The iPod preset for an export Size ("320x240 (iPod)", ...) and Quality ("Low" to "Best"): its text
// resource number, 0 for a pair that names none.
int iPodPresetNumber(const QString& size, const QString& quality);
// The text of that preset, through its accessor; empty for a pair that names none.
QString iPodPresetText(const QString& size, const QString& quality);

// Releases every cached resource, in declaration order; a text stays marked as read.
void ReleaseResources();

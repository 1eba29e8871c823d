#include "shell/PrefsFile.h"

#include <functional>
#include <gtest/gtest.h>
#include <optional>
#include <vector>

namespace {
using PrefsFile::Settings;
using PrefsFile::Stored;

// One setting away from the base below, as the file holds it and as the settings then read.
struct Field {
  const char* name;
  std::function<void(Stored&)> store;
  std::function<void(Settings&)> change;
};

template <typename Value, typename StoredValue>
Field field(const char* name, Value Settings::*setting, std::optional<StoredValue> Stored::*stored, StoredValue value) {
  return {name, [=](Stored& s) { s.*stored = value; }, [=](Settings& s) { s.*setting = value; }};
}

// "Automatic" off, so that the count is read and counts.
Settings base() {
  Settings s;
  s.automatic = false;
  return s;
}

const std::vector<Field>& fields() {
  static const std::vector<Field> all = {
      field("left", &Settings::left, &Stored::left, 60),
      field("top", &Settings::top, &Stored::top, 70),
      field("width", &Settings::width, &Stored::width, 900),
      field("height", &Settings::height, &Stored::height, 500),
      field("automatic", &Settings::automatic, &Stored::automatic, true),
      field("count", &Settings::count, &Stored::count, 24),
      field("autoCheckVersion", &Settings::autoCheckVersion, &Stored::autoCheckVersion, false),
      field("showMovieInfo", &Settings::showMovieInfo, &Stored::showMovieInfo, false),
      field("extensions", &Settings::extensions, &Stored::extensions, QStringLiteral("TXT")),
      field("slideShowIsAuto", &Settings::slideShowIsAuto, &Stored::slideShowIsAuto, false),
      field("crawlDeep", &Settings::crawlDeep, &Stored::crawlDeep, false),
      field("playOnRollover", &Settings::playOnRollover, &Stored::playOnRollover, false),
      field("moveFilesOnDrag", &Settings::moveFilesOnDrag, &Stored::moveFilesOnDrag, true),
      field("hideControlsWindow", &Settings::hideControlsWindow, &Stored::hideControlsWindow, true),
      field("stillDuration", &Settings::stillDuration, &Stored::stillDuration, 7),
      field("alias", &Settings::alias, &Stored::alias, QByteArrayLiteral("record")),
  };
  return all;
}
} // namespace

// A setting the reading leaves out would come back at the next start as the value before the file.
TEST(PrefsFileFields, EachFieldTheFileHoldsReadsOverItsSetting) {
  for (const Field& f : fields()) {
    SCOPED_TRACE(f.name);
    Stored stored;
    f.store(stored);
    Settings expected = base();
    f.change(expected);
    EXPECT_TRUE(PrefsFile::ReadOver(base(), stored) == expected);
  }
}

// A setting the comparison leaves out would either rewrite a file the opening only mended, or keep one
// the user changed.
TEST(PrefsFileFields, EachSettingCountsAsTheFilesOnlyWhenTheOpeningMadeIt) {
  const Settings held = base();
  for (const Field& f : fields()) {
    SCOPED_TRACE(f.name);
    Settings now = held;
    f.change(now);
    EXPECT_TRUE(PrefsFile::Unchanged(now, held, {now})) << "as the opening made it";
    EXPECT_FALSE(PrefsFile::Unchanged(now, held, {held})) << "changed since the opening";
  }
}

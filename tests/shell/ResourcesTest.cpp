/*
 * Tests the built-in pictures and preset texts, the accessors that fetch and keep them, and the
 * choice of a preset by size and quality. Two tables tie each accessor to its resource number, and
 * the tests walk through them. To see how often an accessor goes back to the resources, a test
 * installs a CountingFork in place of the usual one and reads its counters. Pictures and texts
 * differ here: a missing picture is looked up again on each call, while a missing text is
 * remembered as empty.
 */
#include "shell/Resources.h"
#include "platform/framework/Faults.h"

#include <QMap>
#include <QStringList>
#include <gtest/gtest.h>
#include <set>

namespace {
// Ties an accessor to the resource it must return; pictures are square, so one size serves for
// width and height.
struct PictureRow {
  const char* name;
  PictureRef (*accessor)();
  int number;
  int size;
  bool mask;
};

// The numbers have gaps at 183, 196 and 197, so they are written out and not counted up.
const std::vector<PictureRow> pictures = {{"iconback", iconback, 181, 128, false},
                                          {"iconbackMask", iconbackMask, 182, 128, true},
                                          {"iPodicon", iPodicon, 184, 32, false},
                                          {"iPodicon_mask", iPodicon_mask, 185, 32, true},
                                          {"encoding_32_mask", encoding_32_mask, 186, 32, true},
                                          {"encoding_32", encoding_32, 187, 32, false},
                                          {"ref32mask", ref32mask, 188, 32, true},
                                          {"ref32", ref32, 189, 32, false},
                                          {"add32mask", add32mask, 190, 32, true},
                                          {"add32", add32, 191, 32, false},
                                          {"back32mask", back32mask, 192, 32, true},
                                          {"back32", back32, 193, 32, false},
                                          {"forwd32mask", forwd32mask, 194, 32, true},
                                          {"forwd32", forwd32, 195, 32, false},
                                          {"foldr16", foldr16, 198, 16, false},
                                          {"forwd16", forwd16, 199, 16, false},
                                          {"open32mask", open32mask, 200, 32, true},
                                          {"open32", open32, 201, 32, false},
                                          {"edit32mask", edit32mask, 202, 32, true},
                                          {"edit32", edit32, 203, 32, false},
                                          {"close_32", close_32, 204, 32, false},
                                          {"close_32_mask", close_32_mask, 205, 32, true},
                                          {"fastf_32", fastf_32, 206, 32, false},
                                          {"fastfastf_32", fastfastf_32, 207, 32, false},
                                          {"pause_32", pause_32, 208, 32, false},
                                          {"pause_32_mask", pause_32_mask, 209, 32, true},
                                          {"play_32", play_32, 210, 32, false},
                                          {"rewnd_32", rewnd_32, 211, 32, false},
                                          {"sinfo_32", sinfo_32, 212, 32, false},
                                          {"sinfo_32_mask", sinfo_32_mask, 213, 32, true},
                                          {"skipb_32", skipb_32, 214, 32, false},
                                          {"skipf_32", skipf_32, 215, 32, false},
                                          {"iPhoto_mask", iPhoto_mask, 216, 32, true},
                                          {"iPhoto", iPhoto, 217, 32, false}};

struct TextRow {
  const char* name;
  QString (*accessor)();
  int number;
};

// The 320x180 size has no Best text, which is why it has three entries where the other sizes have
// four.
const std::vector<TextRow> texts = {{"iPod320x180Low", iPod320x180Low, 169}, {"iPod320x180Med", iPod320x180Med, 170},
                                    {"iPod320x180Min", iPod320x180Min, 171}, {"iPod320x240Best", iPod320x240Best, 172},
                                    {"iPod320x240Low", iPod320x240Low, 173}, {"iPod320x240Med", iPod320x240Med, 174},
                                    {"iPod320x240Min", iPod320x240Min, 175}, {"iPod512x384Best", iPod512x384Best, 176},
                                    {"iPod512x384Low", iPod512x384Low, 177}, {"iPod512x384Med", iPod512x384Med, 178},
                                    {"iPod512x384Min", iPod512x384Min, 179}, {"iPod624x352Best", iPod624x352Best, 180},
                                    {"iPod624x352Low", iPod624x352Low, 181}, {"iPod624x352Med", iPod624x352Med, 182},
                                    {"iPod624x352Min", iPod624x352Min, 183}};

// The built-in resources, less the numbers a test takes away, counting every lookup.
class CountingFork : public ResourceFork {
public:
  explicit CountingFork(std::set<int> absentPictures = {}, std::set<int> absentTexts = {})
      : absentPictures_(std::move(absentPictures)), absentTexts_(std::move(absentTexts)) {}
  PictureRef GetPicture(int number) override {
    // Counted before the check for absence, so that a lookup that finds nothing is counted too.
    ++pictureLookups[number];
    return absentPictures_.count(number) ? nullptr : ResourceFork::GetPicture(number);
  }
  // Texts have a counter of their own because their numbers overlap those of the pictures: 181,
  // for one, is both iconback and iPod624x352Low.
  std::optional<QByteArray> GetResource(const QString& type, int number) override {
    ++textLookups[number];
    return absentTexts_.count(number) ? std::nullopt : ResourceFork::GetResource(type, number);
  }
  // Reading the count of a number that was not looked up adds it with 0, so a test can ask for any
  // number.
  std::map<int, int> pictureLookups, textLookups;

private:
  std::set<int> absentPictures_, absentTexts_;
};

// The installed fork belongs to the resource code, and the reference returned here is good only as
// long as that fork stays installed.
CountingFork& installCounting(std::set<int> absentPictures = {}, std::set<int> absentTexts = {}) {
  auto fork = std::make_unique<CountingFork>(std::move(absentPictures), std::move(absentTexts));
  // Taken before the move, after which the local pointer is empty.
  CountingFork& installed = *fork;
  InstallResourceFork(std::move(fork));
  return installed;
}

// Splits a preset into its keys and values. A fault is reported through error, which keeps the
// last one found and is left untouched if there is none, so the caller passes in an empty string.
QMap<QString, QString> parsePreset(const QString& text, QString& error) {
  QMap<QString, QString> values;
  const QStringList lines = text.split('\n');
  if (lines.isEmpty() || lines.first() != "kavindo-export=1") error = "no version line first";
  if (!text.endsWith('\n')) error = "last line without a line feed";
  // Splitting a text that ends in a line feed leaves an empty last piece. Taking two fewer than
  // the total from index 1 drops it along with the version line: "kavindo-export=1\na=b\n" gives
  // three pieces, of which just "a=b" is looked at.
  for (const QString& line : lines.mid(1, lines.size() - 2)) {
    const qsizetype eq = line.indexOf('=');
    // Position -1 means there is no equals sign and 0 that the key is empty. A repeated key is
    // refused as well, since the later value would silently replace the earlier one.
    if (eq <= 0 || values.contains(line.left(eq))) error = "bad line " + line;
    values[line.left(eq)] = line.mid(eq + 1);
  }
  return values;
}
} // namespace

TEST(Resources, EveryPictureIsThereAtTheSizeItsUsersNeed) {
  std::set<const Picture*> distinct;
  for (const PictureRow& row : pictures) {
    const PictureRef picture = row.accessor();
    ASSERT_NE(picture, nullptr) << row.name;
    EXPECT_EQ(picture->Width(), row.size) << row.name;
    EXPECT_EQ(picture->Height(), row.size) << row.name;
    EXPECT_EQ(row.accessor(), picture) << row.name << ": read once, the same picture after";
    // Compares the pixels and not the references, so it shows that accessor and number lead to the
    // same picture even if the fork hands out a separate object.
    EXPECT_EQ(AppResources().GetPicture(row.number)->Image(), picture->Image())
        << row.name << " is number " << row.number;
    // Two accessors returning one and the same picture would leave this set smaller than the
    // table, which the last check notices.
    distinct.insert(picture.get());
    // Brings the pictures to one format with alpha, so that the pixel checks mean the same for
    // each.
    const QImage image = picture->Image().convertToFormat(QImage::Format_ARGB32);
    const QRgb centre = image.pixel(row.size / 2, row.size / 2);
    if (row.mask) {
      // Black shows, white hides: the middle shows and the corner hides.
      EXPECT_EQ(centre, qRgb(0, 0, 0)) << row.name;
      EXPECT_EQ(image.pixel(0, 0), qRgb(255, 255, 255)) << row.name;
      for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
          const QRgb p = image.pixel(x, y);
          // Equal red, green and blue make a grey, and full alpha is required too, so a mask hides
          // by its brightness and not by transparency.
          ASSERT_TRUE(qAlpha(p) == 255 && qRed(p) == qGreen(p) && qGreen(p) == qBlue(p)) << row.name << " is grey only";
        }
    } else {
      EXPECT_EQ(qAlpha(centre), 255) << row.name << " is drawn";
    }
  }
  EXPECT_EQ(distinct.size(), pictures.size());
}

TEST(Resources, APresentPictureIsReadOnceAndAnAbsentOneEveryTime) {
  // Number 204 is close_32, taken away here, while ref32 (189) stays.
  CountingFork& fork = installCounting({204}, {});
  const PictureRef first = ref32();
  EXPECT_EQ(ref32(), first);
  // One lookup for two calls. An earlier test may have read this picture in the same process, so
  // the count also needs the accessor to ask the new fork afresh.
  EXPECT_EQ(fork.pictureLookups[189], 1);
  EXPECT_EQ(close_32(), nullptr);
  EXPECT_EQ(close_32(), nullptr);
  // Null is not kept, so both calls went to the fork.
  EXPECT_EQ(fork.pictureLookups[204], 2);
}

TEST(Resources, ATextIsLookedUpOnceWhetherOrNotItIsThere) {
  // Number 171 is the text of iPod320x180Min.
  CountingFork& fork = installCounting({}, {171});
  EXPECT_EQ(iPod320x180Min(), "");
  EXPECT_EQ(iPod320x180Min(), "");
  // The empty text from the first call is kept as the answer, so the second call asks nothing.
  EXPECT_EQ(fork.textLookups[171], 1);
  const QString text = iPod320x240Low();
  EXPECT_FALSE(text.isEmpty());
  EXPECT_EQ(iPod320x240Low(), text);
  EXPECT_EQ(fork.textLookups[173], 1);
}

TEST(Resources, UnavailableResourcesAreANilObjectFault) {
  // No fork at all is a different case from a fork that lacks a number: the accessors throw and do
  // not return null or an empty text, even for resources read by earlier tests.
  InstallResourceFork(nullptr);
  EXPECT_THROW(ref32(), NilObjectException);
  EXPECT_THROW(iPod320x240Med(), NilObjectException);
}

TEST(Resources, TheDragCursorIsFetchedByNumber) {
  EXPECT_TRUE(AppResources().GetCursor(DragCursorNumber).has_value());
  // A number that does not exist is no fault: cursors and texts come back as an empty optional,
  // pictures as null.
  EXPECT_FALSE(AppResources().GetCursor(1).has_value());
  EXPECT_EQ(AppResources().GetPicture(1), nullptr);
  EXPECT_FALSE(AppResources().GetResource("TEXT", 1).has_value());
}

TEST(Resources, SizeAndQualityChooseTheirPreset) {
  // The quality names sit one step away from the preset names: for 320x240, Low picks 175 (Min),
  // Medium 173 (Low), High 174 (Med) and Best 172 (Best).
  const QStringList qualities = {"Low", "Medium", "High", "Best"};
  // Each row follows the order of the qualities above. For 320x180 High and Best both give 170,
  // the Med text, since that size has no Best.
  const std::vector<std::pair<QString, std::vector<int>>> table = {{"320x240 (iPod)", {175, 173, 174, 172}},
                                                                   {"320x180 (iPod 16:9)", {171, 169, 170, 170}},
                                                                   {"512x384 (TV)", {179, 177, 178, 176}},
                                                                   {"624x352 (TV 16:9)", {183, 181, 182, 180}}};
  for (const auto& [size, numbers] : table)
    for (int q = 0; q < 4; ++q) {
      EXPECT_EQ(iPodPresetNumber(size, qualities[q]), numbers[q]) << size.toStdString() << " " << q;
      EXPECT_EQ(iPodPresetText(size, qualities[q]), QString::fromUtf8(*AppResources().GetResource("TEXT", numbers[q])));
    }
  // An unknown size or quality gives 0, which the text lookup turns into an empty text.
  EXPECT_EQ(iPodPresetNumber("640x480", "Low"), 0);
  EXPECT_EQ(iPodPresetNumber("320x240 (iPod)", "Ultra"), 0);
  EXPECT_EQ(iPodPresetText("640x480", "Low"), "");
}

TEST(Resources, EveryPresetFollowsTheDocumentedFormat) {
  const QStringList keys = {"container",    "video.codec",   "video.profile", "video.width",
                            "video.height", "video.fit",     "video.max_fps", "video.bitrate",
                            "audio.codec",  "audio.bitrate", "audio.rate",    "audio.channels"};
  // From the lowest quality to the highest; the position in this list is the rank used for sorting
  // below.
  const QStringList order = {"Min", "Low", "Med", "Best"};
  std::map<QString, std::vector<std::pair<int, int>>> ratesBySize; // quality rank, video rate
  for (const TextRow& row : texts) {
    const QString name = row.name;
    QString error;
    const QMap<QString, QString> v = parsePreset(row.accessor(), error);
    EXPECT_TRUE(error.isEmpty()) << row.name << ": " << error.toStdString();
    for (const QString& key : keys)
      EXPECT_TRUE(v.contains(key)) << row.name << " lacks " << key.toStdString();
    // The accessor's name carries what its text must say: in "iPod320x240Low" the seven characters
    // from index 4 are the size, and the rest from index 11 is the quality.
    const QString size = name.mid(4, 7);
    // A missing key reads as an empty string, so it fails the comparison and does not stop the
    // test.
    EXPECT_EQ(v["video.width"] + "x" + v["video.height"], size) << row.name;
    EXPECT_EQ(v["container"], "mp4");
    EXPECT_EQ(v["video.codec"], "h264");
    EXPECT_EQ(v["video.profile"], size.startsWith("320") ? "baseline" : "main") << row.name;
    EXPECT_EQ(v["video.fit"], "pad");
    EXPECT_EQ(v["audio.codec"], "aac");
    for (const char* number : {"video.max_fps", "video.bitrate", "audio.bitrate", "audio.rate", "audio.channels"}) {
      bool ok = false;
      // A value with a unit or other letters after the number does not convert: it gives 0 and
      // clears ok.
      EXPECT_GT(v[number].toInt(&ok), 0) << row.name << " " << number;
      EXPECT_TRUE(ok);
    }
    ratesBySize[size].push_back({static_cast<int>(order.indexOf(name.mid(11))), v["video.bitrate"].toInt()});
  }
  for (auto& [size, rates] : ratesBySize) {
    // Pairs sort by their first member, the quality rank, so neighbours are one quality step apart
    // and the video rate must rise strictly from each to the next.
    std::sort(rates.begin(), rates.end());
    for (size_t i = 1; i < rates.size(); ++i)
      EXPECT_LT(rates[i - 1].second, rates[i].second) << size.toStdString();
  }
  // Min, Low and Med; this also shows that the sizes cut from the names were grouped as expected.
  EXPECT_EQ(ratesBySize["320x180"].size(), 3u);
}

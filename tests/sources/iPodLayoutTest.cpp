/*
 * Pins which folder names count as media folders, and in what order, and which file names count as
 * movies.
 */
#include "sources/iPodLayout.h"

#include <gtest/gtest.h>

TEST(iPodLayout, MediaFoldersAreExactlyTheProbedNamesInNumberOrder) {
  // F7 and F007 fail on their digit count while F100 passes, and only ASCII digits count. By
  // number F100 comes last; as text it would precede F19.
  const std::vector<QString> names = {"F100", "F7",  "F05", "F007", "f01",    "F00", "F10",
                                      "F19",  "Fx1", "F",   "F0",   "iTunes", "F20", "F١٢"};
  const std::vector<QString> expected = {"F00", "F05", "F10", "F19", "F20", "F100"};
  EXPECT_EQ(iPodLayout::MediaFolderNames(names), expected);
}

TEST(iPodLayout, MovieNamesByTheirLastFourCharactersInAnyCase) {
  struct Case {
    const char* name;
    bool movie;
  };
  const Case cases[] = {{"clip.m4v", true},  {"CLIP.MOV", true},       {"clip.mp4", true}, {".mov", true},
                        {"song.m4a", false}, {"clip.m4v.part", false}, {"clipmov", false}, {"mov", false}};
  for (const Case& c : cases)
    EXPECT_EQ(iPodLayout::IsMovieName(c.name), c.movie) << c.name;
}

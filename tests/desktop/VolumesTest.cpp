/*
 * Feeds handwritten mountinfo text to the parser and the mount filter, so those results do not
 * depend on the machine's own mounts. The last test replaces the volume list with two temporary
 * folders and then looks briefly at the real system.
 */
#include "platform/desktop/Volumes.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

TEST(Volumes, OnlyAttachedDisksBelowTheMountFoldersCountOnceEachInMountOrder) {
  // Device 8:17 is mounted at IPOD and again at /mnt/again but counts once, at its first place.
  // Mount 49 covers mount 30 at TWICE, so that path appears once, in the later mount's position,
  // after /mnt/ipod. The proc, tmpfs, nfs4 and sshfs mounts are no attached disks, and / and
  // /media are not below a mount folder.
  const QByteArray mountinfo = "22 1 8:1 / / rw,relatime shared:1 - ext4 /dev/sda1 rw\n"
                               "23 22 0:21 / /proc rw,nosuid shared:5 - proc proc rw\n"
                               "24 22 0:22 / /run rw,nosuid - tmpfs tmpfs rw,mode=755\n"
                               "30 22 8:65 / /media/u/TWICE rw - vfat /dev/sde1 rw\n"
                               "40 22 8:17 / /media/u/IPOD rw,nosuid,nodev shared:50 - vfat /dev/sdb1 rw,uid=1000\n"
                               "41 24 8:33 / /run/media/u/My\\040iPod rw shared:51 master:2 - vfat /dev/sdc1 rw\n"
                               "42 22 8:49 / /mnt/ipod rw - hfsplus /dev/sdd1 rw\n"
                               "43 22 0:50 / /mnt/share rw - nfs4 server:/export rw,vers=4.2\n"
                               "44 22 0:51 / /mnt/remote rw - fuse.sshfs user@host:/ rw\n"
                               "45 22 8:17 / /mnt/again rw - vfat /dev/sdb1 rw\n"
                               "46 22 8:33 /sub /media/u/part rw - vfat /dev/sdc1 rw\n"
                               "47 22 0:60 / /media/u/ram rw - tmpfs tmpfs rw\n"
                               "48 22 8:97 / /media rw - ext4 /dev/sdg1 rw\n"
                               "49 30 8:81 / /media/u/TWICE rw - vfat /dev/sdf1 rw\n"
                               "garbage line\n";
  const std::vector<QString> expected = {"/media/u/IPOD", "/run/media/u/My iPod", "/mnt/ipod", "/media/u/TWICE"};
  EXPECT_EQ(RemovableMountPoints(mountinfo), expected);
}

TEST(Volumes, AFileSystemSeenFirstThroughASubfolderIsListedWhereAllOfItShows) {
  // Both lines are device 8:33, but the first shows only its /Movies folder. The mount whose root
  // is / wins although it comes later.
  const QByteArray mountinfo = "50 22 8:33 /Movies /media/u/part rw - vfat /dev/sdc1 rw\n"
                               "51 22 8:33 / /media/u/WHOLE rw - vfat /dev/sdc1 rw\n";
  EXPECT_EQ(RemovableMountPoints(mountinfo), std::vector<QString>({"/media/u/WHOLE"}));
}

TEST(Volumes, TheSharedParserKeepsTypeAndSourceAfterOptionalFields) {
  // Octal escapes are decoded: \134 is a backslash and \040 a space. The number of optional fields
  // varies, here shared:51 and master:2, so type and source are found from the lone dash.
  const auto entries = ParseMountInfo("41 24 8:33 /a\\134b /run/media/u/My\\040iPod rw shared:51 master:2 - vfat "
                                      "/dev/sdc1 rw\n");
  ASSERT_EQ(entries.size(), 1u);
  EXPECT_EQ(entries[0].root, "/a\\b");
  EXPECT_EQ(entries[0].mountPoint, "/run/media/u/My iPod");
  EXPECT_EQ(entries[0].fsType, "vfat");
  EXPECT_EQ(entries[0].source, "/dev/sdc1");
}

TEST(Volumes, TheTestListStandsInForTheSystemAndAnIndexPastItIsNil) {
  QTemporaryDir a, b;
  // The lambda refers to the local folders a and b, so it is taken out again before they go out of
  // scope.
  SetVolumesForTests([&] { return std::vector<FolderItem>{FolderItem(a.path()), FolderItem(b.path())}; });
  EXPECT_EQ(VolumeCount(), 2);
  EXPECT_EQ(Volume(1), FolderItem(b.path()));
  EXPECT_TRUE(Volume(2).IsNil());
  EXPECT_TRUE(Volume(-1).IsNil());
  SetVolumesForTests(nullptr);
  // The real volumes are unknown here and there may be none, so the loop checks only that no /proc
  // mount is among them.
  for (int i = 0; i < VolumeCount(); ++i)
    EXPECT_FALSE(Volume(i).NativePath().startsWith("/proc"));
}

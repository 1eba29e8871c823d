#pragma once

#include <QByteArray>
#include <sys/types.h>

// Renames from (in the folder open on fromDir, or AT_FDCWD) to to, never replacing anything: EEXIST
// when to is taken. Where the file system has no rename without replacing, a new link stands in (it
// cannot replace either); where it has no links, the rename follows a fresh check that to is free.
// 0 or the errno of the failure. The one such rename of every file command.
int RenameWithoutReplacing(int fromDir, const char* from, int toDir, const char* to);

// A new file in a folder, written through its descriptor, that takes a name only once complete. It
// is made without a name where the file system can (a kill then leaves nothing); elsewhere under a
// hidden name of ours, and the folder's stale scratch files of ours (older than a day, owned by
// this user) are removed when a new one is made there. Unless given its name, it goes with the object.
class NewFile {
public:
  NewFile() = default;
  ~NewFile();
  NewFile(const NewFile&) = delete;
  NewFile& operator=(const NewFile&) = delete;

  // In folder, with mode 0600; a hidden name, if needed, is prefix + letters + suffix. prefix is one
  // of ScratchPrefixes. 0 or the errno.
  int Create(const QByteArray& folder, const QByteArray& prefix, const QByteArray& suffix);
  int Descriptor() const { return fd_; }
  int FolderDescriptor() const { return dirFd_; }
  bool Unnamed() const { return unnamed_; }
  // The hidden name while the file has one.
  const QByteArray& HiddenName() const { return name_; }
  // Gives the file name in its folder, never replacing: EEXIST when the name is taken, and the file
  // is kept for another try. The descriptor stays open. 0 or the errno.
  int Link(const QByteArray& name);
  // Closes the file and, unless it was given its name, removes it (only while its hidden name is
  // still the file made here).
  void Discard();
  // The longest name the folder takes, in bytes.
  long NameMax() const;

  static constexpr const char* CopyPrefix = ".kavindo-copy-";
  static constexpr const char* ExportPrefix = ".scratchV_Export-";

private:
  int dirFd_ = -1;
  int fd_ = -1;
  bool unnamed_ = false;
  bool linked_ = false;
  QByteArray name_; // the hidden name, when there is one
  dev_t device_ = 0;
  ino_t inode_ = 0;
};

// Tests stand in for file systems that lack what these functions use. Process-wide: a test sets it
// back to 0 before it ends.
namespace FileSystemForTests {
enum Lack {
  NoReplaceRename = 1, // renameat2 with RENAME_NOREPLACE gives EINVAL
  NoLinks = 2,         // link gives EPERM
  NoUnnamedFiles = 4,  // O_TMPFILE gives EOPNOTSUPP
};
void SetLacks(int lacks);
} // namespace FileSystemForTests

#pragma once

#include <QString>

// A small file system of the test's own (tmpfs), mounted at a fresh folder in the test's home and
// unmounted with the object: another volume whose top folder nothing else uses. Mounting needs the
// right to (root with CAP_SYS_ADMIN); without it Mounted() is false and Error() says why.
class OwnVolume {
public:
  OwnVolume();
  ~OwnVolume();
  OwnVolume(const OwnVolume&) = delete;
  OwnVolume& operator=(const OwnVolume&) = delete;

  bool Mounted() const { return mounted_; }
  QString Error() const { return error_; }
  // The mount point, the volume's top folder.
  QString Path() const { return path_; }

private:
  QString path_;
  QString error_;
  bool mounted_ = false;
};

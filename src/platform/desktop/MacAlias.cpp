#include "platform/desktop/MacAlias.h"

#include "platform/desktop/Volumes.h"

#include "platform/framework/BinaryStream.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <map>
#include <optional>
#include <sys/stat.h>

// Record layout, integers big-endian:
//   "KVAL", version 1 (1 byte), kind (1 byte: 1 file, 2 folder),
//   absolute path (u32 length + bytes), device (u64), inode (u64),
//   file system UUID (u32 length + bytes), path inside the file system (u32 length + bytes),
//   CRC-32 of everything before it (u32).

QString AliasRecordToString(const QByteArray& bytes) { return QString::fromLatin1(bytes); }

bool AliasRecordFromString(const QString& record, QByteArray& bytes) {
  bytes.clear();
  for (QChar c : record)
    if (c.unicode() > 0xFF) return false;
  bytes = record.toLatin1();
  return true;
}

namespace {
constexpr char magic[] = "KVAL";
constexpr uint8_t formatVersion = 1;
constexpr uint8_t kindFile = 1, kindFolder = 2;
// The longest text parse accepts, in bytes; a larger length is refused before anything is read for
// it.
constexpr uint32_t maxText = 1 << 16;

std::function<std::vector<MountedVolume>()>& volumeSource() {
  static std::function<std::vector<MountedVolume>()> source;
  return source;
}

// One byte through the CRC-32 register, already XORed in.
uint32_t crcStep(uint32_t crc) {
  for (int bit = 0; bit < 8; ++bit)
    crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
  return crc;
}

uint32_t crc32(const QByteArray& data) {
  uint32_t crc = 0xFFFFFFFFu;
  for (char ch : data)
    crc = crcStep(crc ^ static_cast<uint8_t>(ch));
  return ~crc;
}

void putText(BinaryWriter& out, const QByteArray& text) {
  out.Int(text.size(), 4);
  out.Bytes(text);
}

// A record's texts, every length checked against what remains.
class Reader : public BinaryReader {
public:
  using BinaryReader::BinaryReader;
  std::optional<QByteArray> Text() {
    const auto length = UInt(4);
    if (!length || *length > maxText) return std::nullopt;
    return Bytes(static_cast<int64_t>(*length));
  }
};

struct Parsed {
  uint8_t kind = 0;
  QString path;
  uint64_t device = 0, inode = 0;
  QString uuid;
  QString inside;
};

std::optional<Parsed> parse(const QByteArray& record) {
  // The smallest size that holds the magic, the version and kind bytes and the checksum; it keeps
  // the subtraction in the next line from going below zero.
  if (record.size() < 4 + 2 + 4 || !record.startsWith(magic)) return std::nullopt;
  const QByteArray body = record.left(record.size() - 4);
  Reader r(record);
  r.UInt(4);
  const auto version = r.UInt(1), kind = r.UInt(1);
  if (!version || *version != formatVersion || !kind || (*kind != kindFile && *kind != kindFolder)) return std::nullopt;
  const auto path = r.Text();
  const auto device = r.UInt(8), inode = r.UInt(8);
  const auto uuid = r.Text(), inside = r.Text();
  // The fields must end exactly where the checksum starts, so a text length that runs into the
  // checksum, or stops short of it, makes the record invalid.
  if (!path || !device || !inode || !uuid || !inside || r.Position() != body.size()) return std::nullopt;
  const auto crc = r.UInt(4);
  if (!crc || *crc != crc32(body) || r.Remaining() != 0) return std::nullopt;
  Parsed p;
  p.kind = static_cast<uint8_t>(*kind);
  p.path = QFile::decodeName(*path);
  p.device = *device;
  p.inode = *inode;
  p.uuid = QString::fromUtf8(*uuid);
  p.inside = QFile::decodeName(*inside);
  if (!p.path.startsWith('/')) return std::nullopt;
  return p;
}

// The record as written, when one byte of it differs: the checksum tells which byte and how, since
// changing byte i by x changes the CRC by x run through the bytes after i. Nothing when no single
// byte explains the checksum.
std::optional<Parsed> repaired(const QByteArray& record) {
  // No record the program makes is longer: its three texts are paths and a UUID.
  constexpr qsizetype longestRecord = 64 + 3 * 4096;
  if (record.size() < 4 + 2 + 4 + 4 || record.size() > longestRecord) return std::nullopt;
  QByteArray body = record.left(record.size() - 4);
  uint32_t stored = 0;
  for (qsizetype i = body.size(); i < record.size(); ++i)
    stored = (stored << 8) | static_cast<uint8_t>(record[i]);
  const uint32_t difference = crc32(body) ^ stored;
  if (difference == 0) return std::nullopt; // the checksum holds: the damage is more than a byte
  const auto withChecksum = [&](const QByteArray& b) {
    BinaryWriter out;
    out.Bytes(b);
    out.Int(crc32(b), 4);
    return parse(out.Data);
  };
  // A difference in one byte of its own is the checksum's byte.
  for (int shift = 0; shift < 32; shift += 8)
    if ((difference & ~(0xFFu << shift)) == 0) return withChecksum(body);
  uint32_t step[256], changes[256];
  for (uint32_t x = 0; x < 256; ++x)
    changes[x] = step[x] = crcStep(x);
  for (qsizetype i = body.size() - 1; i >= 0; --i) {
    for (uint32_t x = 1; x < 256; ++x) {
      if (changes[x] == difference) {
        body[i] = static_cast<char>(static_cast<uint8_t>(body[i]) ^ x);
        return withChecksum(body);
      }
      changes[x] = (changes[x] >> 8) ^ step[changes[x] & 0xFFu]; // one more byte after it
    }
  }
  return std::nullopt;
}

std::optional<struct stat> statOf(const QString& path) {
  struct stat st;
  if (::stat(QFile::encodeName(path).constData(), &st) != 0) return std::nullopt;
  return st;
}

uint8_t kindOf(const struct stat& st) { return S_ISDIR(st.st_mode) ? kindFolder : kindFile; }

std::vector<MountedVolume> systemVolumes() {
  std::map<dev_t, QString> uuids;
  const QDir byUuid(QStringLiteral("/dev/disk/by-uuid"));
  // The entries are links to block devices, which QDir lists only with the System filter. stat
  // follows the link, and st_rdev is the number of the device itself, the one the mount table
  // shows; st_dev would be that of the file system holding the node.
  for (const QString& name : byUuid.entryList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot))
    if (const auto st = statOf(byUuid.filePath(name)); st && S_ISBLK(st->st_mode)) uuids[st->st_rdev] = name;

  std::vector<MountedVolume> volumes;
  for (const MountInfoEntry& e : ParseMountInfo(SystemMountInfo())) {
    MountedVolume v;
    v.device = e.device;
    v.root = e.root;
    v.mountPoint = e.mountPoint;
    if (auto found = uuids.find(static_cast<dev_t>(v.device)); found != uuids.end()) v.uuid = found->second;
    volumes.push_back(v);
  }
  return volumes;
}

// The path below a mount point, or nothing when the path is not under it.
std::optional<QString> below(const QString& mountPoint, const QString& path) {
  if (mountPoint == "/") return path.mid(1);
  if (path == mountPoint) return QString();
  // The added slash keeps /mnt/ab from counting as below /mnt/a.
  if (path.startsWith(mountPoint + '/')) return path.mid(mountPoint.size() + 1);
  return std::nullopt;
}

QString joined(const QString& folder, const QString& rest) {
  if (rest.isEmpty()) return folder;
  // cleanPath removes the double slash that a mount point of "/" would give.
  return QDir::cleanPath(folder + '/' + rest);
}
// The item renamed within its folder: found there by its device and inode.
std::optional<QString> renamedInParent(const Parsed& p) {
  // Only the recorded parent folder is searched, not its subfolders. Device, inode and kind must
  // all agree, so another file there is not mistaken for the renamed one.
  const QString parent = QFileInfo(p.path).absolutePath();
  const auto matches = [&](const QString& path) {
    const auto st = statOf(path);
    return st && kindOf(*st) == p.kind && static_cast<uint64_t>(st->st_dev) == p.device &&
           static_cast<uint64_t>(st->st_ino) == p.inode;
  };
  const auto entries = [](const QString& folder) {
    return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
  };
  for (const QString& name : entries(parent))
    if (matches(parent + '/' + name)) return parent + '/' + name;
  return std::nullopt;
}
} // namespace

std::vector<MountedVolume> MacAliasMBS::MountedVolumes() { return volumeSource() ? volumeSource()() : systemVolumes(); }

// A null source brings back the system's list.
void MacAliasMBS::SetMountedVolumesForTests(std::function<std::vector<MountedVolume>()> source) {
  volumeSource() = std::move(source);
}

int MacAliasMBS::Create(const FolderItem& relPath, const FolderItem& target) {
  (void)relPath;
  // Cleared first, so that a failed Create leaves an empty record, which resolves to nil, and not
  // the previous target's.
  record_.clear();
  if (target.IsNil()) return -1;
  const QString path = QFileInfo(target.NativePath()).absoluteFilePath();
  const auto st = statOf(path);
  if (!st) return -1;

  // The file system it lies on: the innermost mount of its device that holds its real path.
  const QString real = QFileInfo(path).canonicalFilePath();
  QString uuid, inside;
  qsizetype best = -1;
  for (const MountedVolume& v : MountedVolumes()) {
    if (v.device != static_cast<uint64_t>(st->st_dev)) continue;
    const auto rest = below(v.mountPoint, real);
    // A longer mount point wins: for /media/disk/a.avi, a mount at /media/disk beats one of the
    // same device at /media. Starting best at -1 lets the first match in.
    if (!rest || v.mountPoint.size() <= best) continue;
    best = v.mountPoint.size();
    uuid = v.uuid;
    const QString root = v.root == "/" ? QString() : v.root.mid(v.root.startsWith('/') ? 1 : 0);
    // The path is stored from the top of the file system, not from the mount point: with the
    // folder /data shown at /srv, the file /srv/a.avi is stored as data/a.avi.
    inside = root.isEmpty() ? *rest : (rest->isEmpty() ? root : root + '/' + *rest);
  }

  BinaryWriter out;
  out.Bytes(QByteArray(magic, 4));
  out.Int(formatVersion, 1);
  out.Int(kindOf(*st), 1);
  putText(out, QFile::encodeName(path));
  out.Int(static_cast<int64_t>(st->st_dev), 8);
  out.Int(static_cast<int64_t>(st->st_ino), 8);
  putText(out, uuid.toUtf8());
  putText(out, QFile::encodeName(inside));
  // The checksum is worked out before Int appends it, so it covers exactly the bytes that parse
  // takes as the body.
  out.Int(crc32(out.Data), 4);
  record_ = out.Data;
  return 0;
}

QString MacAliasMBS::GetRecord() const { return AliasRecordToString(record_); }

// The result is not reported: a string that cannot be a record leaves record_ empty, and other
// damage shows only when parse refuses it.
void MacAliasMBS::SetRecord(const QString& record) { AliasRecordFromString(record, record_); }

FolderItem MacAliasMBS::Resolve(const FolderItem& relPath, int mode) const {
  (void)relPath;
  (void)mode;
  const auto p = parse(record_);
  if (!p) {
    // One damaged byte does not lose a folder that still stands where the record says; anything
    // else a damaged record says is not trusted.
    const auto fixed = repaired(record_);
    if (!fixed || fixed->kind != kindFolder) return FolderItem();
    const auto st = statOf(fixed->path);
    return st && kindOf(*st) == kindFolder ? FolderItem(fixed->path) : FolderItem();
  }

  // Candidates on the same file system wherever it is mounted now.
  std::vector<QString> moved;
  if (!p->uuid.isEmpty()) {
    for (const MountedVolume& v : MountedVolumes()) {
      if (v.uuid != p->uuid) continue;
      const QString root = v.root == "/" ? QString() : v.root.mid(v.root.startsWith('/') ? 1 : 0);
      if (root.isEmpty())
        moved.push_back(joined(v.mountPoint, p->inside));
      else if (p->inside == root)
        moved.push_back(v.mountPoint);
      else if (p->inside.startsWith(root + '/'))
        moved.push_back(joined(v.mountPoint, p->inside.mid(root.size() + 1)));
    }
  }

  const auto sameKind = [&](const QString& path, bool sameFile) {
    const auto st = statOf(path);
    if (!st || kindOf(*st) != p->kind) return false;
    return !sameFile || static_cast<uint64_t>(st->st_ino) == p->inode;
  };
  // The very file first, then whatever now stands where it was.
  if (const auto st = statOf(p->path); st && kindOf(*st) == p->kind && static_cast<uint64_t>(st->st_dev) == p->device &&
                                       static_cast<uint64_t>(st->st_ino) == p->inode)
    return FolderItem(p->path);
  if (const auto renamed = renamedInParent(*p)) return FolderItem(*renamed);
  for (const QString& path : moved)
    if (sameKind(path, true)) return FolderItem(path);
  if (sameKind(p->path, false)) return FolderItem(p->path);
  for (const QString& path : moved)
    if (sameKind(path, false)) return FolderItem(path);
  return FolderItem();
}

// Unlike Resolve, this never looks at the disk for the target.
FolderItem MacAliasMBS::RecordedTarget() const {
  const auto p = parse(record_);
  return p ? FolderItem(p->path) : FolderItem();
}

// Adding files to an archive and deleting its entries.
#include "archive/zip_add_delete.h"

#include "archive/zip_archive_file.h"
#include "archive/zip_handles.h"
#include "archive/zip_open_archive.h"
#include "archive/zip_parallel.h"
#include "archive/zip_records.h"
#include "archive/zip_requests.h"
#include "platform/files.h"

#include <QByteArray>
#include <QFile>
#include <QFileInfo>
#include <QHash>

#include <cstdlib>
#include <sys/stat.h>
#include <unistd.h>
#include <zip.h>

namespace archive::ziplib {

namespace {

constexpr int DeflateLevel = 6;

// The file an archive path names. A link is followed to the real file, so that writing the archive
// replaces that file and not the link; empty for a link that leads nowhere.
QByteArray realArchivePath(const QByteArray &path) {
  struct stat st {};
  if (path.isEmpty() || ::lstat(path.constData(), &st) != 0 || !S_ISLNK(st.st_mode)) return path;
  char *real = ::realpath(path.constData(), nullptr);
  if (!real) return {};
  const QByteArray resolved(real);
  std::free(real);
  return resolved;
}

// A valid archive without entries: only the end-of-central-directory record.
bool writeEmptyArchive(const QByteArray &path) {
  return platform::writeFileAtomically(QFile::decodeName(path), QByteArray("PK\x05\x06", 4) + QByteArray(18, 0));
}

// The items of a request without a list: each file that FileSpec names.
std::vector<ZipAddItem> itemsOfSpec(const ZipStrings &strings) {
  std::vector<ZipAddItem> items;
  for (const QByteArray &item : splitFileSpec(readFilledText(strings.FileSpec)))
    items.push_back({QString::fromUtf8(item), QString()});
  return items;
}

// Each item's file when it is a regular file that can be read (else empty), with its size.
struct AddableFiles {
  std::vector<QByteArray> paths;
  std::vector<off_t> sizes;
};

AddableFiles addableFiles(const std::vector<ZipAddItem> &items) {
  AddableFiles files{std::vector<QByteArray>(items.size()), std::vector<off_t>(items.size(), 0)};
  forEachShared(items.size(), PredeflatedFiles::MinimumEntries, [&](std::size_t i) {
    const QByteArray file = QFile::encodeName(items[i].path);
    struct stat st {};
    if (!file.isEmpty() && ::stat(file.constData(), &st) == 0 && S_ISREG(st.st_mode) &&
        ::access(file.constData(), R_OK) == 0) {
      files.paths[i] = file;
      files.paths[i].squeeze(); // the encoding leaves room for three bytes a character
      files.sizes[i] = st.st_size;
    }
  });
  return files;
}

// An add request under way: the archive being changed and what its items need.
struct AddRun {
  zip_t *z;
  const AddableFiles &files;
  const PredeflatedFiles &predeflated;
  const QByteArray &password; // empty unless encrypting
  bool encrypt;
  zip_int64_t existing = 0; // entries before the request
  // Entries by name; names compare ignoring case, as on the system the archives come from.
  QHash<QString, zip_uint64_t> byName;
};

void indexNames(AddRun &run) {
  run.existing = zip_get_num_entries(run.z, 0);
  for (zip_int64_t i = 0; i < run.existing; ++i)
    if (const char *n = zip_get_name(run.z, zip_uint64_t(i), 0))
      run.byName.insert(QString::fromUtf8(n).toCaseFolded(), zip_uint64_t(i));
}

// Puts src under the item's entry: the one it replaces, the one of its name, or a new one. The
// entry's index; -1 with result set when it cannot.
zip_int64_t placeEntry(AddRun &run, const ZipAddItem &item, const QString &entry, zip_source_t *src,
                       std::int16_t &result) {
  const QByteArray entryName = entry.toUtf8();
  const QString key = entry.toCaseFolded();
  auto it = run.byName.find(key);
  if (item.replaces >= 0) {
    // The very entry asked for, which must still bear the name.
    const char *old = item.replaces < run.existing ? zip_get_name(run.z, zip_uint64_t(item.replaces), 0) : nullptr;
    if (!old || QString::fromUtf8(old).toCaseFolded() != key) {
      result = ZipErrNoEntry;
      return -1;
    }
    it = run.byName.insert(key, zip_uint64_t(item.replaces));
  }
  zip_int64_t index;
  if (it != run.byName.end()) {
    index = zip_int64_t(*it);
    if (zip_file_replace(run.z, *it, src, 0) != 0) {
      index = -1;
    } else if (QByteArray(zip_get_name(run.z, *it, 0)) != entryName) {
      zip_file_rename(run.z, *it, entryName.constData(), ZIP_FL_ENC_UTF_8);
    }
  } else {
    index = zip_file_add(run.z, entryName.constData(), src, ZIP_FL_ENC_UTF_8);
    if (index >= 0) run.byName.insert(key, zip_uint64_t(index));
  }
  if (index < 0) result = ZipErrWrite;
  return index;
}

// Adds item i: ZipOk, or why it was left out. stop: the archive must not be written at all, since
// the entry's encryption could not be set (it is never written in the clear when a password was
// asked for).
std::int16_t addItem(AddRun &run, const ZipAddItem &item, std::size_t i, bool &stop) {
  const QByteArray &file = run.files.paths[i];
  if (file.isEmpty()) return ZipErrFile;
  const QString entry = item.entryName.isEmpty() ? QFileInfo(item.path).fileName() : item.entryName;
  if (!isSafeEntryName(entry.toUtf8())) return ZipErrFile;
  ZipSourcePtr src(run.predeflated.source(run.z, i));
  const bool ready = src != nullptr; // deflated, and encrypted when asked, already
  if (!src) src.reset(zip_source_file(run.z, file.constData(), 0, -1));
  if (!src) return ZipErrFile;
  std::int16_t result = ZipOk;
  const zip_int64_t index = placeEntry(run, item, entry, src.get(), result);
  if (index < 0) return result;
  src.release(); // the archive's now
  zip_set_file_compression(run.z, zip_uint64_t(index),
                           run.files.sizes[i] == 0 ? ZIP_CM_STORE
                           : ready                 ? run.predeflated.method(i)
                                                   : ZIP_CM_DEFLATE,
                           DeflateLevel);
  // Data encrypted already is marked so without a password, which libzip then copies as it stands.
  if (zip_file_set_encryption(run.z, zip_uint64_t(index), run.encrypt ? ZIP_EM_TRAD_PKWARE : ZIP_EM_NONE,
                              run.encrypt && !ready ? run.password.constData() : nullptr) != 0) {
    stop = true;
    return ZipErrWrite;
  }
  return ZipOk;
}

} // namespace

std::int16_t addFiles(ZipCommand &cmd, ZipStrings &strings, const std::vector<ZipAddItem> *given) {
  const QByteArray path = realArchivePath(readFilledText(strings.ArchivePath));
  if (path.isEmpty()) return ZipErrOpen;
  const std::vector<ZipAddItem> fromSpec = given ? std::vector<ZipAddItem>() : itemsOfSpec(strings);
  const std::vector<ZipAddItem> &items = given ? *given : fromSpec;
  if (items.empty()) return ZipErrNothing;
  const bool encrypt = cmd.EncryptFlag != 0;
  const QByteArray password = encrypt ? passwordOf(strings.Password) : QByteArray();
  if (encrypt && password.isEmpty()) return ZipErrPassword;

  dropOpen();
  struct stat ast {};
  const bool emptyFile = ::stat(path.constData(), &ast) == 0 && S_ISREG(ast.st_mode) && ast.st_size == 0;
  int err = 0;
  PredeflatedFiles predeflated; // before the archive, whose sources read its files
  ZipArchivePtr z(openArchiveForChanges(path, emptyFile, err));
  if (!z) return ZipErrOpen;
  // The files that can be added, deflated on every core first.
  const AddableFiles files = addableFiles(items);
  predeflated.deflate(QFile::encodeName(QFileInfo(QFile::decodeName(path)).absolutePath()), files.paths, files.sizes,
                      DeflateLevel, password);
  AddRun run{z.get(), files, predeflated, password, encrypt, 0, {}};
  indexNames(run);

  std::int16_t result = ZipOk;
  int added = 0;
  for (std::size_t i = 0; i < items.size(); ++i) {
    bool stop = false;
    const std::int16_t r = addItem(run, items[i], i, stop);
    if (stop) return r;
    if (r == ZipOk) ++added;
    else result = r;
  }
  if (added == 0) return result;
  return writeAndClose(z) ? result : std::int16_t(ZipErrWrite);
}

std::int16_t deleteEntries(ZipStrings &strings, const ZipEntryIndexes *entries) {
  const QByteArray path = realArchivePath(readFilledText(strings.ArchivePath));
  const std::vector<QByteArray> names =
      entries ? std::vector<QByteArray>() : splitFileSpec(readFilledText(strings.FileSpec));
  if (entries ? entries->empty() : names.empty()) return ZipErrNothing;
  dropOpen();
  FileId id;
  if (path.isEmpty() || !fileId(path, id)) return ZipErrOpen;
  int err = 0;
  ZipArchivePtr z(zip_open(path.constData(), 0, &err));
  if (!z) return ZipErrOpen;
  const zip_int64_t total = zip_get_num_entries(z.get(), 0);
  zip_int64_t deleted = 0;
  std::int16_t result = ZipOk;
  const auto locate = [&](const QByteArray &name) { return locateName(z.get(), name); };
  for (const zip_int64_t i : chosenEntries(total, locate, entries, names)) {
    if (i >= 0 && zip_delete(z.get(), zip_uint64_t(i)) == 0) ++deleted;
    else result = ZipErrNoEntry;
  }
  if (deleted == 0) return result;
  if (deleted == total) {
    // libzip would remove the file; an archive without entries stays an archive.
    z.reset();
    return writeEmptyArchive(path) ? result : std::int16_t(ZipErrWrite);
  }
  return writeAndClose(z) ? result : std::int16_t(ZipErrWrite);
}

} // namespace archive::ziplib

/*
 * Turns one-line link files into name and folder pairs, and writes such files. A folder scan hands
 * each file to the single-file parser, which drops malformed lines and folders that do not exist,
 * so a bad file costs only its own entry. Writing checks the name before it becomes part of a
 * path.
 */
#include "platform/folder_links.h"

#include "platform/settings_file.h"

#include <QDir>
#include <QFileInfo>

namespace platform {

QString folderLinkLine(const QString &folder, const QString &name) { return folder + "/^" + name; }

std::optional<FolderLink> readFolderLink(const QString &file, const QString &home) {
  const std::optional<QString> item = readFirstItem(file);
  if (!item) return std::nullopt;
  const qsizetype caret = item->indexOf('^');
  if (caret < 0) return std::nullopt;
  QString folder = item->left(caret);
  if (!folder.endsWith('/')) return std::nullopt;
  folder.chop(1);
  // With home /home/me, "!/My Pictures/^Mine" is "!/My Pictures" by now and becomes /home/me/My
  // Pictures. The root's "//^name" is already "/".
  if (folder.startsWith('!')) folder = home + folder.mid(1);
  if (folder.isEmpty() || !QFileInfo(folder).isDir()) return std::nullopt;
  return FolderLink{item->mid(caret + 1), folder};
}

QList<FolderLink> readFolderLinks(const QString &folder, const QString &home, bool hypOnly) {
  QDir dir(folder);
  if (hypOnly) dir.setNameFilters({"*.hyp"});
  QList<FolderLink> links;
  for (const QString &name : dir.entryList(QDir::Files | QDir::Hidden, QDir::Name))
    if (auto link = readFolderLink(dir.filePath(name), home)) links << *link;
  return links;
}

bool isPlainEntryName(const QString &name) {
  return !name.isEmpty() && name != "." && name != ".." && !name.contains('/') && !name.contains('\\') &&
         !name.contains(QChar(0));
}

bool writeFolderLink(const QString &folder, const QString &name, const QString &target) {
  if (!isPlainEntryName(name) || !QFileInfo(folder).isDir()) return false;
  return writeLines(folder + "/" + name + ".hyp", {folderLinkLine(target, name)});
}

} // namespace platform

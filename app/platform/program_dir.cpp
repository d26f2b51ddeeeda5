/*
 * Works out where the program folder lies and fills it. The folder comes from the environment,
 * falling back to the user's home, which in turn falls back to the password entry. Making the
 * folders comes before the two install steps, since these copy into a folder they do not create.
 */
#include "platform/program_dir.h"

#include "platform/files.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <pwd.h>
#include <unistd.h>
#include <vector>

namespace platform {

static QString env(const char *name) { return QFile::decodeName(qgetenv(name)); }

// A field of the running user's password entry; empty when there is none.
static QString userField(char *passwd::*field) {
  // getpwuid_r places the entry's strings in this buffer, so the chosen field is copied into a
  // QString before the buffer goes.
  std::vector<char> buf(16384);
  passwd pw{}, *res = nullptr;
  if (getpwuid_r(geteuid(), &pw, buf.data(), buf.size(), &res) == 0 && res && res->*field)
    return QFile::decodeName(res->*field);
  return QString();
}

QString homeDir() {
  const QString home = env("HOME");
  return home.isEmpty() ? userField(&passwd::pw_dir) : home;
}

QString loginName() { return userField(&passwd::pw_name); }

QString programDirSetting() {
  // A relative setting is taken from the folder the program starts in, which start-up leaves.
  QString dir = env("KESTRUN_HOME");
  if (!dir.isEmpty()) return QDir::cleanPath(QDir(dir).absolutePath());
  QString data = env("XDG_DATA_HOME");
  // A relative XDG_DATA_HOME is ignored like an empty one, unlike KESTRUN_HOME, which is made
  // absolute.
  if (data.isEmpty() || QDir::isRelativePath(data)) data = homeDir() + "/.local/share";
  return QDir::cleanPath(data + "/kestrun 2004");
}

QStringList programSubfolders() { return {"temp", "favori~1", "New ZIP or HTX files"}; }

bool ensureProgramDir(const QString &dir) {
  bool ok = QDir().mkpath(dir);
  // mkpath stands before "&& ok" so that the remaining folders are still tried after one fails.
  for (const QString &sub : programSubfolders()) ok = QDir().mkpath(dir + "/" + sub) && ok;
  return ok;
}

void installShippedFiles(const QString &dir, const QString &shippedDir) {
  if (shippedDir.isEmpty()) return;
  const QDir from(shippedDir);
  for (const QFileInfo &fi : from.entryInfoList(QDir::Files)) {
    const QString target = dir + "/" + fi.fileName();
    if (!QFileInfo::exists(target)) QFile::copy(fi.filePath(), target);
  }
}

bool installHelperProgram(const QString &dir, const QString &source) {
  const QFileInfo from(source);
  const QFileInfo to(dir + "/" + from.fileName());
  // With no source to copy, a copy installed earlier is good enough.
  if (!from.isFile()) return to.isFile();
  // Equal size and a time not before the source's count as up to date; the contents are not
  // compared.
  if (to.isFile() && to.size() == from.size() && to.lastModified() >= from.lastModified()) return true;
  return replaceThroughScratch(to.filePath(), [&](const QString &scratch) {
    QFile::remove(scratch); // QFile::copy makes the file itself
    return QFile::copy(source, scratch) &&
           QFile::setPermissions(scratch, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ReadGroup |
                                              QFile::ExeGroup | QFile::ReadOther | QFile::ExeOther);
  });
}

} // namespace platform

#include "platform/file_association.h"

#include "platform/files.h"
#include "platform/settings_file.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMimeDatabase>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>

namespace platform {

namespace {

// One of the user's base folders: the variable's value when it is an absolute path (a relative one
// is ignored), else underHome in the home folder; empty without an absolute HOME.
QString baseFolder(const char *variable, const char *underHome) {
  const QString d = qEnvironmentVariable(variable);
  if (QDir::isAbsolutePath(d)) return d;
  const QString home = qEnvironmentVariable("HOME");
  return QDir::isAbsolutePath(home) ? QDir::cleanPath(home + underHome) : QString();
}

QString dataHome() { return baseFolder("XDG_DATA_HOME", "/.local/share"); }
QString configHome() { return baseFolder("XDG_CONFIG_HOME", "/.config"); }

QStringList dataDirs() {
  QStringList dirs;
  for (const QString &d : qEnvironmentVariable("XDG_DATA_DIRS").split(':', Qt::SkipEmptyParts))
    if (QDir::isAbsolutePath(d)) dirs << d;
  return dirs.isEmpty() ? QStringList{"/usr/local/share", "/usr/share"} : dirs;
}

// A file named "kestrun" counts in whatever folder it lies. Under another name it counts when both
// paths, with links resolved, lead to the running program.
bool isThisProgram(const QString &program) {
  const QString self = QCoreApplication::applicationFilePath();
  return QFileInfo(program).fileName() == "kestrun" ||
         (!self.isEmpty() && QFileInfo(program).canonicalFilePath() == QFileInfo(self).canonicalFilePath());
}

// A desktop-file name part from a program's file name: letters, digits, "-", "_" and ".".
QString idPart(const QString &name) {
  QString id = name;
  id.replace(QRegularExpression(QStringLiteral("[^A-Za-z0-9._-]")), QStringLiteral("_"));
  return id;
}

// "/opt/my tool" gives "kestrun-open-my_tool.desktop", as idPart turns the space into "_". The
// same program gives the same id each time, so its entry is found again and extended.
QString desktopId(const QString &program) {
  return isThisProgram(program) ? QStringLiteral("kestrun.desktop")
                                : "kestrun-open-" + idPart(QFileInfo(program).fileName()) + ".desktop";
}

// Looks through the shared data folders and not dataHome(), so an entry that an earlier call wrote
// for the user does not count as installed.
bool installedElsewhere(const QString &id) {
  for (const QString &dir : dataDirs())
    if (QFileInfo(dir + "/applications/" + id).isFile()) return true;
  return false;
}

// The text of a desktop entry's string value: a backslash, a line break or a tab escaped.
QString escapedValue(QString v) {
  // The backslash must go first: done later, it would double the backslashes that the other two
  // replacements put in.
  v.replace('\\', "\\\\");
  v.replace('\n', "\\n");
  v.replace('\t', "\\t");
  return v;
}

// The MimeType list of an entry already at path.
QStringList mimeTypesIn(const QString &path) {
  for (const QByteArray &line : readSmallFile(path).value_or(QByteArray()).split('\n'))
    if (line.startsWith("MimeType=")) return QString::fromUtf8(line.mid(9)).split(';', Qt::SkipEmptyParts);
  return {};
}

// Both arguments go into the XML unescaped, so ext must have passed isValidExtension before this
// is called.
QString typeXml(const QString &type, const QString &ext) {
  return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
         "<mime-info xmlns=\"http://www.freedesktop.org/standards/shared-mime-info\">\n"
         "  <mime-type type=\"" +
         type +
         "\">\n"
         "    <comment>" +
         ext.toUpper() +
         " file</comment>\n"
         "    <glob pattern=\"*." +
         ext.toLower() +
         "\"/>\n"
         "  </mime-type>\n"
         "</mime-info>\n";
}

bool runQuietly(const QString &program, const QStringList &args) {
  QProcess p;
  p.start(program, args);
  // A program that cannot be started, crashes, returns a code other than 0 or runs longer than 60
  // seconds counts as failed.
  return p.waitForFinished(60000) && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
}

// The lines of an INI text with key set to value in group (the group made when missing).
QByteArray withKey(const QByteArray &ini, const QByteArray &group, const QByteArray &key, const QByteArray &value) {
  QList<QByteArray> lines = ini.split('\n');
  // Text that ends in a line break splits into one empty piece too many, which would come back as
  // a blank line. Empty text leaves no lines at all.
  if (!lines.isEmpty() && lines.last().isEmpty()) lines.removeLast();
  const QByteArray header = '[' + group + ']';
  qsizetype at = lines.indexOf(header);
  if (at < 0) {
    lines << header;
    at = lines.size() - 1;
  }
  // The group reaches to the next line that starts with "[", or to the end of the text. The same
  // key in another group is left alone.
  qsizetype end = at + 1;
  while (end < lines.size() && !lines[end].startsWith('[')) ++end;
  for (qsizetype i = at + 1; i < end; ++i)
    if (lines[i].trimmed().startsWith(key + '=') || lines[i].trimmed().startsWith(key + " =")) {
      lines[i] = key + '=' + value;
      return lines.join('\n') + '\n';
    }
  // With "[A]" and "x=1" as the text, setting y to 2 in A gives "[A]", "x=1", "y=2".
  lines.insert(end, key + '=' + value);
  return lines.join('\n') + '\n';
}

// writeFileAtomically would follow a link at path and replace the file it names, so a link is
// refused before it is called.
bool writeMade(const QString &path, const QByteArray &bytes) {
  return QDir().mkpath(QFileInfo(path).absolutePath()) && !QFileInfo(path).isSymLink() &&
         writeFileAtomically(path, bytes);
}

} // namespace

QString bareExtension(const QString &extension) {
  QString e = extension;
  while (e.startsWith('.')) e.remove(0, 1);
  return e;
}

bool isValidExtension(const QString &extension) {
  // Inner dots make a longer type ("tar.gz"); what would break the type files' lists stays out.
  static const QRegularExpression ok(
      QRegularExpression::anchoredPattern(QStringLiteral("[A-Za-z0-9_+-][A-Za-z0-9_+.-]*")));
  return ok.match(bareExtension(extension)).hasMatch();
}

// The path goes through two layers of escaping: the quoting for the Exec line here, and
// escapedValue when writeAssociation puts the result in the entry.
QString desktopExecLine(const QString &program) {
  static const QRegularExpression reserved(QStringLiteral("[ \\t\\n\"'\\\\><~|&;$*?#()`%]"));
  QString arg = program;
  if (arg.contains(reserved)) {
    QString quoted;
    for (const QChar c : arg) {
      // Inside the quotes these four still have a meaning of their own. /opt/a$b becomes
      // "/opt/a\$b", quotes included.
      if (c == '"' || c == '`' || c == '$' || c == '\\') quoted += '\\';
      quoted += c;
    }
    arg = '"' + quoted + '"';
  }
  // A single "%" would start a field code. This must come before "%f" is added, or that code would
  // be doubled as well.
  arg.replace('%', "%%");
  return arg + " %f";
}

std::optional<QString> extensionFromFileName(const QString &name) {
  // "a.tar.gz" gives "gz", while "notes." gives nothing, as its only dot is the last character.
  // Names shorter than two characters never enter the loop.
  for (qsizetype i = name.size() - 2; i >= 0; --i)
    if (name[i] == '.') return name.mid(i + 1);
  return std::nullopt;
}

QString mimeTypeForExtension(const QString &extension) {
  const QString ext = bareExtension(extension);
  // The default type only says that nothing matched. This program's own types are passed over so
  // that a system type for the extension wins; without one the same lower-case name is built
  // again, "Foo" giving "application/x-kestrun-foo".
  const QList<QMimeType> known = QMimeDatabase().mimeTypesForFileName("file." + ext);
  for (const QMimeType &t : known)
    if (!t.isDefault() && !t.name().startsWith("application/x-kestrun-")) return t.name();
  return "application/x-kestrun-" + ext.toLower();
}

AssociationResult writeAssociation(const QString &program, const QString &extension, const QString &icon) {
  AssociationResult r;
  const QString ext = bareExtension(extension);
  if (!isValidExtension(ext)) {
    r.failedStep =
        "the file type \"" + extension + "\" (only letters, digits, _, +, - and inner dots may follow the dot)";
    return r;
  }
  if (program.isEmpty() || program.contains('\n') || program.contains('\r')) {
    r.failedStep = "the program's path";
    return r;
  }

  if (dataHome().isEmpty() || configHome().isEmpty()) {
    r.failedStep = "any file: no home folder is set (HOME), so there is no place for the desktop's settings";
    return r;
  }
  // A list that is there but cannot be read whole is not written over with only this default.
  const QString list = configHome() + "/mimeapps.list";
  const std::optional<QByteArray> held = readSmallFile(list);
  if (!held && QFileInfo::exists(list)) {
    r.failedStep = "the default programs list " + list + " (it cannot be read as a settings file)";
    return r;
  }

  // The extension's type: the system's, or one of the user's own with the extension's glob.
  const QString type = mimeTypeForExtension(ext);
  if (type.startsWith("application/x-kestrun-")) {
    const QString xml = dataHome() + "/mime/packages/kestrun-" + ext.toLower() + ".xml";
    if (!writeMade(xml, typeXml(type, ext).toUtf8())) {
      r.failedStep = "the file type " + xml;
      return r;
    }
    r.written << xml;
    const QString updater = QStandardPaths::findExecutable("update-mime-database");
    if (updater.isEmpty() || !runQuietly(updater, {dataHome() + "/mime"})) {
      r.failedStep = "the desktop's list of file types in " + dataHome() + "/mime";
      return r;
    }
  }

  // The program's desktop entry: how it is started with the file, and its icon.
  const QString id = desktopId(program);
  const QString entry = dataHome() + "/applications/" + id;
  if (!(id == "kestrun.desktop" && installedElsewhere(id))) {
    QStringList types = mimeTypesIn(entry);
    if (!types.contains(type)) types << type;
    const bool own = id == "kestrun.desktop";
    const QString name = own ? QStringLiteral("Kestrun") : QFileInfo(program).fileName();
    QString text = "[Desktop Entry]\nType=Application\nName=" + escapedValue(name) +
                   "\nExec=" + escapedValue(desktopExecLine(program)) + "\nMimeType=" + types.join(';') + ";\n";
    if (!icon.isEmpty()) text += "Icon=" + escapedValue(icon) + "\n";
    // The program's own entry shows in the desktop's menus; one made for another program does not.
    text += own ? "Comment=Encoded mail attachments, ZIP archives and HTX books\nCategories=Utility;Archiving;\n"
                : "NoDisplay=true\n";
    if (!writeMade(entry, text.toUtf8())) {
      r.failedStep = "the program's desktop entry " + entry;
      return r;
    }
    r.written << entry;
  }

  // The default.
  const QByteArray ini = withKey(held.value_or(QByteArray()), "Default Applications", type.toUtf8(), id.toUtf8() + ';');
  if (!writeMade(list, ini)) {
    r.failedStep = "the default programs list " + list;
    return r;
  }
  r.written << list;
  r.ok = true;
  return r;
}

} // namespace platform

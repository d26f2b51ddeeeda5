/*
 * Turns the program's arguments, paths and edition number into plain values that the main window's
 * load handler then applies. Arguments are first joined and made absolute by
 * commandLineFromArguments, then parseCommandLine strips quotes and switches, and splitPath cuts
 * the remaining path into folder and name. Relative paths have to be resolved before the program
 * changes its current folder. The functions share no state.
 */
#include "shell/startup.h"

#include "platform/program_dir.h"

#include <QDir>
#include <QFileInfo>

namespace shell {

bool defaultPathExists(const QString &path) { return !path.isEmpty() && QFileInfo::exists(path); }

CommandLine parseCommandLine(const QString &raw, const std::function<bool(const QString &)> &exists) {
  CommandLine c;
  QString s = raw == "?" ? QString() : raw;
  if (s.isEmpty()) c.noArgument = true;
  // Each end is checked by itself, so a quote on one side only is removed too.
  if (s.endsWith('"')) s.chop(1);
  if (s.startsWith('"')) s.remove(0, 1);
  c.arg = s;
  // "/ue" ends the parsing: arg still holds the switch text, and hasPath() is false because
  // createPanel is set.
  if (s.startsWith("/ue") && !exists(s)) {
    c.createPanel = true;
    return c;
  }
  if (c.arg.startsWith("/un") && !exists(c.arg)) {
    // Drops the three switch characters and one separator: "/un /a/b.zip" becomes "/a/b.zip". A
    // bare "/un" leaves arg empty with openArchive set.
    c.arg = c.arg.mid(4);
    c.openArchive = true;
  }
  // Looks at what "/un" left over, so "/un /vi /a/b.zip" sets both flags.
  if (c.arg.startsWith("/vi") && !exists(c.arg)) {
    c.arg = c.arg.mid(4);
    c.infoOnly = true;
  }
  return c;
}

QString commandLineFromArguments(const QStringList &args, const QString &startDir) {
  // The words are one text, as the command line arrives whole: a name with blanks passed as
  // several words is joined first and then resolved.
  const QString joined = args.join(' ');
  const auto resolved = [&](const QString &path) {
    // "&" at the start marks a news post for the yEnc decoder; it stays as given.
    if (path.isEmpty() || !QDir::isRelativePath(path) || path.startsWith('"') || path.startsWith('&') || path == "?")
      return path;
    const QString abs = QDir(startDir).absoluteFilePath(path);
    // A relative path that names nothing in startDir is returned unchanged.
    return QFileInfo::exists(abs) ? QDir::cleanPath(abs) : path;
  };
  // "/un" and "/vi", one separating character, then the path.
  if ((joined.startsWith("/un") || joined.startsWith("/vi")) && joined.size() > 4 && !QFileInfo::exists(joined))
    return joined.left(4) + resolved(joined.mid(4));
  return resolved(joined);
}

PathSplit splitPath(const QString &path) {
  PathSplit p;
  // Starting at the second-to-last character keeps a trailing slash in the name: "/a/b/" gives
  // "/a" and "b/". The length check matters because a negative start would make Qt count from the
  // end.
  const qsizetype cut = path.size() >= 2 ? path.lastIndexOf('/', path.size() - 2) : -1;
  if (cut < 0) {
    p.name = path;
    return p;
  }
  p.dir = cut == 0 ? QStringLiteral("/") : path.left(cut);
  p.name = path.mid(cut + 1);
  return p;
}

QString parentFolder(const QString &dir) {
  const qsizetype cut = dir.size() >= 2 ? dir.lastIndexOf('/', dir.size() - 2) : -1;
  // The root and a text without a separator both have no parent and give an empty result.
  if (cut < 0) return QString();
  return cut == 0 ? QStringLiteral("/") : dir.left(cut);
}

EditionTexts editionTexts(int edition) {
  EditionTexts t;
  switch (edition) {
  case 0:
    t.label7 = "Larkfen 2004";
    t.rdhlp = "Help for Larkfen 2004";
    break;
  case 1:
    t.showLabel15 = true;
    t.caption = "Kestrun 2004";
    t.ope = "Open an encoded or compressed file";
    t.crzip = "Create a new encoded or compressed file, book, or picture book";
    t.abzip = "About Kestrun 2004...";
    t.rdhlp = "Help for Kestrun 2004";
    t.opti3 = "Explain to me these 3 options";
    t.showOpti5 = true;
    t.emptyLabel3 = true;
    break;
  case 2:
    t.label7 = "Pellory XP 2004 ";
    t.label7Left0 = 30;
    t.caption = "Pellory XP 2004";
    t.ope = "Select a file to decode";
    t.crzip = "Select a file to encode";
    t.abzip = "About Pellory XP 2004...";
    t.rdhlp = "Help for Pellory XP 2004";
    t.label8 = "(Formerly known as Nerrow)";
    t.emptyLabel3 = true;
    break;
  case 3:
    t.label7 = " Trunvel 2004";
    t.label7Shift0 = t.label7Shift1 = -100;
    t.caption = "Trunvel 2004";
    t.ope = "Select a file to decode";
    t.crzip = "Select a file to encode";
    t.abzip = "About Trunvel 2004";
    t.rdhlp = "Help for Trunvel 2004...";
    t.label8 = "";
    t.emptyLabel3 = true;
    break;
  default: break;
  }
  // Edition 0 and unknown numbers leave these two unset, so the design text stays.
  if (edition >= 1 && edition <= 3) {
    t.apt1 = "Select/Open/View a file";
    t.apt2 = "Create compressed or encoded file";
  }
  return t;
}

QString GetLogonUserName() { return platform::loginName(); }

} // namespace shell

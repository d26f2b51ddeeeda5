/*
 * Sorts a path into a risk kind, by its name first and its file mode second, and turns a kind into
 * the text that warns the reader. The two functions share nothing but the enum value. A name that
 * matches decides without touching the disk, so a missing file called Setup.EXE still counts as
 * Exe.
 */
#include "codec/risky_files.h"

#include <QFile>
#include <sys/stat.h>

namespace codec {

RiskyKind riskyKind(const QString &path) {
  const QString lower = path.toLower();
  if (lower.endsWith(QLatin1String(".exe"))) return RiskyKind::Exe;
  if (lower.endsWith(QLatin1String(".pif"))) return RiskyKind::Pif;
  if (lower.endsWith(QLatin1String(".scr"))) return RiskyKind::Scr;
  if (lower.endsWith(QLatin1String(".desktop")) || lower.endsWith(QLatin1String(".sh"))) return RiskyKind::Runnable;
  struct stat st {};
  const QByteArray native = QFile::encodeName(path);
  // Reached when the name gave no answer. stat follows symbolic links, so a link to a program
  // counts too. S_ISREG keeps out directories, whose execute bits only mean they can be entered.
  // Mode 0755 gives Runnable and 0644 None; a path that stat cannot read is None as well.
  if (::stat(native.constData(), &st) == 0 && S_ISREG(st.st_mode) && (st.st_mode & (S_IXUSR | S_IXGRP | S_IXOTH)))
    return RiskyKind::Runnable;
  return RiskyKind::None;
}

QString riskyWarning(RiskyKind kind) {
  switch (kind) {
  case RiskyKind::Exe:
    return QStringLiteral("WARNING: This file is a high risk file for containing a virus. .EXE files are programs. "
                          "Though programs can be emailed to others in this way, they can also be used to spread "
                          "viruses or worms to other computers.");
  case RiskyKind::Pif:
    return QStringLiteral("WARNING: This file is a high risk file for containing a virus. .PIF files are rare types "
                          "of system programs. They are almost never emailed to others in this way other than to "
                          "spread viruses or worms to other computers.");
  case RiskyKind::Scr:
    return QStringLiteral("WARNING: This file is a high risk file for containing a virus. .SCR files are screen saver "
                          "programs. They are rarely emailed to others in this way other than to spread viruses or "
                          "worms to other computers.");
  case RiskyKind::Runnable:
    return QStringLiteral("WARNING: This file is a high risk file for containing a virus. It is a program or script "
                          "that your computer can run. Though programs can be emailed to others in this way, they "
                          "can also be used to spread viruses or worms to other computers.");
  case RiskyKind::None: break;
  }
  return QString();
}

} // namespace codec

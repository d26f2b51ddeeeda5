/*
 * Works out what a click on a main window option means, using no window, so the rules can run
 * alone. The option index selects a case, the captions and edition refine it, and the dispatcher
 * carries out the resulting decision. The list comparison at the end is separate and keeps no
 * state.
 */
#include "shell/main_options.h"

#include "shell/procedures.h"

#include <QSet>

namespace shell {

QString chooserModeForEdition(int edition) {
  switch (edition) {
  case 1: return ChooserModeOpenAny;
  case 2:
  case 3: return ChooserModeDecode;
  default: return ChooserModeOpenArchive;
  }
}

OptionDecision decideOption(int index, const QString &apt1, const QString &apt2, const QString &apt3, int edition) {
  // The defaults stand for an index outside 1 to 6, so such a click does nothing.
  OptionDecision d;
  switch (index) {
  case 1:
    if (apt1.startsWith("Selec")) {
      d.job = OptionJob::OpenChooser;
      d.chooserMode = chooserModeForEdition(edition);
      d.createNewArchivesDir = edition == 2;
    } else {
      // Four characters keep the dot of a three-letter extension but lose that of "pics": "a.ZIP"
      // gives ".zip", "a.pics" gives "pics".
      const QString ext = apt1.right(4).toLower();
      if (ext == ".zip" || ext == ".htx") d.job = OptionJob::OpenArchive;
      else if (ext == "pics" || ext == ".pic") d.job = OptionJob::OpenPics;
      else d.job = OptionJob::Decode;
    }
    break;
  case 2: d.job = apt2.startsWith("Virus") ? OptionJob::VirusScan : OptionJob::CreatePanel; break;
  case 3: d.job = apt3.startsWith("View") ? OptionJob::ZipInfo : OptionJob::Nothing; break;
  case 4: d.job = OptionJob::AboutBox; break;
  case 5: d.job = OptionJob::UnloadMainWindow; break;
  case 6: d.job = OptionJob::OtherProducts; break;
  default: break;
  }
  return d;
}

QStringList newNames(const QStringList &before, const QStringList &after) {
  // Sizes are compared first, so {a, b} followed by {b, c} yields nothing although c is new.
  if (after.size() <= before.size()) return {};
  const QSet<QString> old(before.begin(), before.end());
  QStringList fresh;
  for (const QString &n : after)
    if (!old.contains(n)) fresh << n;
  return fresh;
}

} // namespace shell

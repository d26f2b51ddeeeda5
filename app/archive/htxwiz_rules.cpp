/*
 * Turns the wizard's current values into its next ones through plain functions that keep nothing
 * between calls. The step plans, labels and file patterns all lean on one last-step function, so
 * both modes agree on where they end. A typed name is completed first and then checked, and that
 * check is the one place here that touches the disk, as it may leave a new empty file. The order
 * helpers carry row indexes as text beside the names, and those texts later pick the paths.
 */
#include "archive/htxwiz_rules.h"

#include "platform/file_helpers.h"

#include <QFileInfo>
#include <QSet>
#include <cmath>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace archive {

namespace {

constexpr double Ladder[] = {8, 10, 12, 14, 18, 24, 36};
constexpr int Rungs = 7;

bool near(double a, double b) { return std::fabs(a - b) < 0.01; }

} // namespace

QString htxWizStepText(bool pics, WizardStep step) {
  switch (step) {
  case WizardStep::One: return "Step One - Selecting the pictures";
  case WizardStep::Two: return pics ? "Step Two - Setting the pictures order" : "Step Two - Letter sizes and colors";
  case WizardStep::Three:
    return pics ? "Step Three - Creating the PICS file" : "Step Three - Adding Titles and Captions";
  case WizardStep::Four: return pics ? QString() : "Step Four - Setting the picture page order";
  case WizardStep::Five: return pics ? QString() : "Step Five - Creating the HTX / HTML files";
  case WizardStep::Done:
  case WizardStep::None: break;
  }
  return {};
}

WizardStep htxWizLastStep(bool pics) { return pics ? WizardStep::Three : WizardStep::Five; }

HtxWizStepPlan htxWizNext(bool pics, WizardStep from) {
  HtxWizStepPlan plan;
  plan.checkPictures = from == WizardStep::One;
  plan.checkOrder = from == (pics ? WizardStep::Two : WizardStep::Four);
  // In PICS mode Three is the last step, so its plan is Done, while Two goes on to Three. A step
  // that fits neither branch keeps the default None, and its label stays empty.
  if (from == htxWizLastStep(pics)) plan.to = WizardStep::Done;
  else if (from >= WizardStep::One && from < htxWizLastStep(pics)) plan.to = WizardStep(int(from) + 1);
  plan.label = htxWizStepText(pics, plan.to);
  return plan;
}

HtxWizStepPlan htxWizBack(WizardStep from) {
  HtxWizStepPlan plan;
  // Step One is left out, so a press there gives None and an empty label.
  if (from > WizardStep::One && from <= WizardStep::Five) plan.to = WizardStep(int(from) - 1);
  plan.label = htxWizStepText(false, plan.to);
  return plan;
}

QString htxWizFilePattern(bool pics, WizardStep step) {
  if (step != htxWizLastStep(pics)) return PicturePatterns;
  return pics ? "*.pics" : "*.htx";
}

bool isPicsCaption(const QString &caption) { return caption.left(4) == "PICS"; }

int ladderRung(double points) {
  // These sizes need their own tests, because 8.25 lies 0.25 from 8 and the loop accepts less than
  // 0.01. Both 13.5 and 14.25 give rung 3, so 14.25 steps up to 18 and 13.5 steps down to 12.
  if (near(points, 8.25)) return 0;
  if (near(points, 9.75)) return 1;
  if (near(points, 13.5) || near(points, 14.25)) return 3;
  for (int i = 0; i < Rungs; ++i)
    if (near(points, Ladder[i])) return i;
  return -1;
}

SizeStep stepLetterSize(double points, bool larger, bool largerEnabled, bool smallerEnabled) {
  SizeStep s{points, largerEnabled, smallerEnabled};
  if (larger) s.smallerEnabled = true;
  else s.largerEnabled = true;
  const int rung = ladderRung(points);
  if (rung < 0) return s;
  // Clamping keeps 36 at 36 and 8 at 8, so a press at an end never indexes outside the ladder.
  const int next = larger ? std::min(rung + 1, Rungs - 1) : std::max(rung - 1, 0);
  s.points = Ladder[next];
  if (larger && next == Rungs - 1) s.largerEnabled = false;
  if (!larger && next == 0) s.smallerEnabled = false;
  return s;
}

QString completedBookName(const QString &name) {
  if (name.size() < 3 || name.right(3).toLower() != "htx") return name + ".htx";
  return name;
}

QString completedPicsName(const QString &name) {
  if (name.size() < 3 || name.right(5).toLower() != ".pics") return name + ".pics";
  return name;
}

QString outputFolder(const QString &dirPath) { return dirPath.endsWith('/') ? dirPath : dirPath + '/'; }

FinishCheck checkOutputFile(const QString &folder, const QString &typedName, const QString &completedName) {
  // The typed name is tested too, because completion turns an empty one into ".pics", which would
  // pass the other tests.
  if (typedName.trimmed().isEmpty() || completedName.contains('/') || completedName.contains('\\') ||
      completedName == "." || completedName == "..")
    return FinishCheck::BadName;
  const std::string path = platform::nativePath(folder + completedName);
  // Without O_TRUNC an existing file keeps its bytes for the size test below. O_NOFOLLOW makes a
  // link as the last path part fail with ELOOP, reported as Exists, and O_NONBLOCK keeps a pipe
  // without a reader from hanging the call.
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0666);
  if (fd < 0) return errno == ELOOP ? FinishCheck::Exists : FinishCheck::CannotMake;
  struct stat st {};
  const bool ok = ::fstat(fd, &st) == 0;
  ::close(fd);
  if (!ok) return FinishCheck::CannotMake;
  // Anything already in the file would be lost or shift what the build writes.
  if (!S_ISREG(st.st_mode) || st.st_size > 0) return FinishCheck::Exists;
  return FinishCheck::Go;
}

QStringList repeatedNames(const QStringList &names) {
  QSet<QString> seen, reported;
  QStringList out;
  // Archive entries match ignoring case, so "A.jpg" and "a.jpg" would share one entry.
  for (const QString &n : names) {
    const QString key = n.toLower();
    // The second set stops a third occurrence from being listed again: a, b, a, a, c, b gives a,
    // b.
    if (seen.contains(key) && !reported.contains(key)) {
      out << n;
      reported.insert(key);
    }
    seen.insert(key);
  }
  return out;
}

void dropIntoNewOrder(const QStringList &originalNames, const QList<int> &selectedRows, QStringList &newNames,
                      QStringList &newIndexes) {
  QList<int> rows = selectedRows;
  // Rows are appended in list order whatever order they were selected in, so {2, 0} is taken as 0,
  // 2.
  std::sort(rows.begin(), rows.end());
  for (int r : rows) {
    if (r < 0 || r >= originalNames.size() || newNames.contains(originalNames[r])) continue;
    newNames << originalNames[r];
    newIndexes << QString::number(r);
  }
}

QStringList reorderedPaths(const QStringList &paths, const QStringList &indexes) {
  QStringList out;
  for (const QString &r : indexes) {
    bool ok = false;
    const int i = r.toInt(&ok);
    // An index text that is no number or out of range is skipped, so the result can be shorter
    // than indexes.
    if (ok && i >= 0 && i < paths.size()) out << paths[i];
  }
  return out;
}

QString pictureFileName(const QString &path) {
  const qsizetype cut = std::max(path.lastIndexOf('/'), path.lastIndexOf('\\'));
  return cut < 0 ? path : path.mid(cut + 1);
}

QString captionFileText(const QString &caption) {
  QString text = caption;
  // Pairs are folded to a single LF first; otherwise the next step would turn each pair into two
  // line ends.
  text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
  text.replace(u'\r', u'\n');
  text.replace(QStringLiteral("\n"), QStringLiteral("\r\n"));
  return text + QStringLiteral("\r\n");
}

} // namespace archive

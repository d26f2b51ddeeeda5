// Start-up: the main window's load handler.
#include "archive/Form1.h"
#include "archive/archive_names.h"
#include "platform/program_dir.h"
#include "platform/program_end.h"
#include "platform/runtime.h"
#include "platform/settings_file.h"
#include "platform/units.h"
#include "shell/main_options.h"
#include "shell/procedures.h"
#include "shell/startup.h"
#include "shell/swit.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QScreen>
#include <exception>
#include <sys/utsname.h>

// Each step of start-up runs with errors ignored: a failing step is skipped and start-up goes on.
using platform::ignoringErrors;

// The number is the part of the kernel release before its first dot: "6.8.0-generic" gives 6. It
// is 0 when uname fails or when that part is not a number.
short shell::DetectWindowsVersion() {
  // Lets the function be called with no main window loaded; the version is still returned.
  if (swit::loaded()) {
    swit *w = swit::instance();
    w->xpmen->menuAction()->setVisible(false);
    w->xpth->setChecked(false);
  }
  utsname u{};
  if (uname(&u) != 0) return 0;
  return static_cast<short>(QString::fromLatin1(u.release).section('.', 0, 0).toInt());
}

void swit::domakeicons() {}

// Sets up folders, texts and layout before it reads the command line, since ProgramDir is the base
// of the settings files and folders used further down. The command line then decides how far the
// load goes: a create-panel switch or an empty argument returns early, and only a path reaches the
// file labels and the archive calls.
void swit::Form_Load() {
  using namespace platform;
  auto &rt = platform::rt();
  moveTwips(Frame2, 120, 120);
  moveTwips(Picture2, 360, 360);
  moveTwips(Picture3, 0, 0);
  rt.Edition = platform::Kestrun;

  // An error skips the rest of its own block only. ProgramDir is assigned first, so the later
  // blocks have it even when the folder or the shipped files cannot be set up.
  ignoringErrors([&] {
    rt.ProgramDir = programDirSetting();
    rt.CurrentFavoritesList = rt.ProgramDir + "/default.fpl";
    ensureProgramDir(rt.ProgramDir);
    const QString shipped = QCoreApplication::applicationDirPath() + "/data";
    if (QFileInfo(shipped).isDir()) installShippedFiles(rt.ProgramDir, shipped);
    installHelperProgram(rt.ProgramDir, QCoreApplication::applicationDirPath() + "/murvane");
  });
  ignoringErrors([&] { rt.LogonUserName = shell::GetLogonUserName(); });
  ignoringErrors([&] { shell::DetectWindowsVersion(); });

  ignoringErrors([&] {
    rt.Edition = platform::Kestrun;
    Opti[2]->setText("Create a PICS or HTX file of pictures and/or html documents");
    const shell::EditionTexts t = shell::editionTexts(rt.Edition);
    if (t.label7)
      for (QLabel *l : Label7) l->setText(*t.label7);
    if (t.showLabel15)
      for (QLabel *l : Label15) l->show();
    // The absolute place comes before the shifts, because a shift is added to the label's current
    // left edge.
    if (t.label7Left0) moveTwips(Label7[0], *t.label7Left0, topTwips(Label7[0]));
    if (t.label7Shift0) moveTwips(Label7[0], leftTwips(Label7[0]) + t.label7Shift0, topTwips(Label7[0]));
    if (t.label7Shift1) moveTwips(Label7[1], leftTwips(Label7[1]) + t.label7Shift1, topTwips(Label7[1]));
    if (t.caption) setWindowTitle(*t.caption);
    if (t.ope) ope->setText(*t.ope);
    if (t.crzip) crzip->setText(*t.crzip);
    if (t.abzip) abzip->setText(*t.abzip);
    if (t.rdhlp) rdhlp->setText(*t.rdhlp);
    if (t.apt1) apt[1]->setText(*t.apt1);
    if (t.apt2) apt[2]->setText(*t.apt2);
    if (t.label8) Label8->setText(*t.label8);
    if (t.opti3) Opti[3]->setText(*t.opti3);
    if (t.showOpti5) Opti[5]->show();
    if (t.emptyLabel3) Label3->clear();
  });

  ignoringErrors([&] {
    moveTwips(Picture1, 240, 240);
    Picture4->resize(Picture1->size());
    moveTwips(Picture4, 240, 240);
    moveTwips(Frame1, 90, 0);
    Form_Resize();
    if (QScreen *screen = QGuiApplication::primaryScreen()) {
      const QRect avail = screen->availableGeometry();
      const QSize outer = frameGeometry().size();
      // Centres the window with its frame in the usable area: 1920 wide with an 800 wide frame
      // gives an offset of 560. Adding avail.x() and avail.y() counts in panels at the left or
      // top.
      move(avail.x() + (avail.width() - outer.width()) / 2, avail.y() + (avail.height() - outer.height()) / 2);
    }
  });
  Label3->clear();
  ignoringErrors([&] { rt.WindowsDir = homeDir(); });

  ignoringErrors([&] {
    const QString ini = rt.ProgramDir + "/xpswitch.ini";
    createIfMissing(ini);
    if (readFirstItem(ini).value_or(QString()) == "a$") xpth_Click();
  });
  // Repeated after xpth_Click, so xpth ends unchecked and the xpmen entry hidden whatever
  // xpswitch.ini holds.
  ignoringErrors([&] { shell::DetectWindowsVersion(); });
  ignoringErrors([&] {
    const QString marker = rt.ProgramDir + "/configks.dat";
    createIfMissing(marker);
    if (readFirstItem(marker).value_or(QString()) != "ok") domakeicons();
  });
  ignoringErrors([&] {
    // From here on a relative path would resolve against ProgramDir, which is why
    // commandLineFromArguments makes file arguments absolute beforehand.
    if (QFileInfo(rt.ProgramDir).isDir()) QDir::setCurrent(rt.ProgramDir);
  });
  ignoringErrors([&] {
    rt.ProgramParentDir = shell::parentFolder(rt.ProgramDir);
    rt.TempDir = rt.ProgramDir + "/temp";
    rt.NewArchivesDir = rt.ProgramDir + "/New ZIP or HTX files";
    rt.FavoritesDir = rt.ProgramDir + "/favori~1";
    Text1->setText(rt.TempDir);
  });
  apt[3]->hide();
  Opt[3]->hide();

  // The command line.
  const shell::CommandLine cmd = shell::parseCommandLine(rt.RawCommandLine);
  if (cmd.noArgument) rt.StartMode = 1;
  rt.CommandLineArg = cmd.arg;
  if (cmd.createPanel) {
    ignoringErrors([&] { Opt_Click(2); });
    return;
  }
  if (cmd.infoOnly) rt.InfoOnlyMode = 1;
  // Also catches a switch with no path after it, so OpenArchiveFile and the info window below are
  // not reached without a file.
  if (cmd.arg.isEmpty()) {
    Label1->hide();
    return;
  }
  const QString path = cmd.arg;
  ignoringErrors([&] {
    Label3->setText(path);
    const shell::PathSplit split = shell::splitPath(path);
    // A bare name has no folder part, and CurrentFileDir then keeps its earlier value, which
    // WorkDir takes over below.
    if (split.dir) rt.CurrentFileDir = *split.dir;
    rt.CurrentFileName = split.name;
    // A path of 55 characters is still shown whole; from 56 on only the file name is.
    if (path.size() > 55) Label3->setText(rt.CurrentFileName);
    const QFileInfo fi(path);
    // Only an existing file of length 0 keeps the edition's texts; a missing file gets the new
    // ones. The wording matters beyond display, as decideOption chooses its job from these texts.
    if (!(fi.exists() && fi.size() == 0)) {
      apt[1]->setText("Decode/open " + rt.CurrentFileName);
      apt[2]->setText("Virus Scan " + rt.CurrentFileName);
      if (archive::isArchiveName(path)) {
        apt[3]->setText("View contents of the file");
        apt[3]->show();
        Opt[3]->show();
      }
    }
    rt.WorkDir = rt.CurrentFileDir;
  });
  // Both modes can be set, as by "/un /vi /a/b.zip"; the archive is then opened before its info
  // window is shown.
  if (cmd.openArchive) ignoringErrors([this] { OpenArchiveFile(); });
  if (rt.InfoOnlyMode == 1) ignoringErrors([this] { archive::ShowZipInfoWindow(GetCurrentFilePath()); });
}

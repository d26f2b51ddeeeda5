// The main options dispatcher: Opt_Click and what each option hands on.
#include "archive/Form1.h"
#include "platform/file_helpers.h"
#include "platform/program_end.h"
#include "platform/runtime.h"
#include "platform/units.h"
#include "platform/viewer_calls.h"
#include "shell/main_options.h"
#include "shell/procedures.h"
#include "shell/swit.h"

#include <QDir>
#include <QFile>

namespace {

// Deletes every file in the folder; sub-folders stay.
void emptyFolder(const QString &folder) {
  // An empty path would make QDir stand for the current directory, and the loop would delete the
  // files there.
  if (folder.isEmpty()) return;
  QDir d(folder);
  // The names are listed in full before the first removal. Hidden and system files are included,
  // and a file that cannot be removed is passed over silently.
  for (const QString &name : d.entryList(QDir::Files | QDir::Hidden | QDir::System)) QFile::remove(d.filePath(name));
}

} // namespace

void swit::Opt_Click(int index) {
  ClearOptionSelection();
  Frame2->hide();
  platform::resizeTwips(Opti[5], 3200, platform::heightTwips(Opti[5]));
  // Errors are ignored: the called part reports what it must.
  platform::ignoringErrors([&] {
    auto &rt = platform::rt();
    const shell::OptionDecision d =
        shell::decideOption(index, apt[1]->text(), apt[2]->text(), apt[3]->text(), rt.Edition);
    // Set on each click, whatever the job; the folder itself is made further down, and just when
    // the decision asks for it.
    rt.NewArchivesDir = rt.ProgramDir + "/New ZIP or HTX files";
    // Two switches run over the same job. This one moves the current directory for the four jobs
    // that open or decode something, and the next one does the job.
    switch (d.job) {
    case shell::OptionJob::OpenChooser:
    case shell::OptionJob::OpenArchive:
    case shell::OptionJob::OpenPics:
    case shell::OptionJob::Decode:
      if (!rt.ProgramParentDir.isEmpty()) QDir::setCurrent(rt.ProgramParentDir);
      break;
    default: break;
    }
    switch (d.job) {
    case shell::OptionJob::Nothing: break;
    case shell::OptionJob::OpenChooser:
      if (d.createNewArchivesDir) QDir().mkpath(rt.NewArchivesDir);
      shell::OpenChooser(d.chooserMode);
      break;
    case shell::OptionJob::OpenArchive:
      rt.WorkDir = Text1->text();
      OpenArchiveFile();
      break;
    case shell::OptionJob::OpenPics:
      emptyFolder(Text1->text());
      viewer::OpenPicsFile(GetCurrentFilePath());
      ResetMainOptions();
      break;
    case shell::OptionJob::Decode: {
      QString path = platform::joinPath(rt.CurrentFileDir, rt.CurrentFileName);
      undec(path);
      break;
    }
    case shell::OptionJob::VirusScan:
    case shell::OptionJob::CreatePanel:
      if (rt.Edition == platform::Pellory) {
        Option2[4]->hide();
        Frame2->show();
      }
      // Qt does not let the checked button of an exclusive group be unchecked by
      // setChecked(false). Exclusiveness is therefore lifted for the moment of the change and then
      // restored, so that no earlier choice is left marked.
      for (int i = 1; i <= 4; ++i) {
        Opti[i]->setAutoExclusive(false);
        Opti[i]->setChecked(false);
        Opti[i]->setAutoExclusive(true);
      }
      // Both jobs share the preparation above and part here: a virus scan for a current file,
      // otherwise the create panel.
      if (d.job == shell::OptionJob::VirusScan) scanbutt();
      else ShowCreatePanel();
      break;
    case shell::OptionJob::ZipInfo: archive::ShowZipInfoWindow(GetCurrentFilePath()); break;
    case shell::OptionJob::AboutBox: shell::ShowAboutBox(); break;
    case shell::OptionJob::UnloadMainWindow: shell::UnloadMainWindow(); break;
    case shell::OptionJob::OtherProducts: shell::ShowOtherProducts(); break;
    }
  });
}

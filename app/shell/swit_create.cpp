// The create panel: the choices, the five steps of the create-archive wizard and the hand-overs
// to the picture-book wizard and the chooser's encode modes. The rules are the archive
// subsystem's (archive/create_wizard.h); these handlers place the controls and say what it says.
#include "archive/Form1.h"
#include "archive/archive_names.h"
#include "archive/create_wizard.h"
#include "archive/htxwiz.h"
#include "archive/reader_preview.h"
#include "archive/zip_layer.h"
#include "platform/archive_calls.h"
#include "platform/default_button.h"
#include "platform/dialogs.h"
#include "platform/program_end.h"
#include "platform/runtime.h"
#include "platform/shell_calls.h"
#include "platform/units.h"
#include "platform/wrapped_caption.h"
#include "shell/procedures.h"
#include "shell/swit.h"

#include <QDir>
#include <QFileInfo>

using platform::ignoringErrors;
using platform::moveTwips;
using platform::rt;

namespace {

// Option buttons act as push buttons: the clicked one is deselected again.
void deselect(QRadioButton *option) {
  option->setAutoExclusive(false);
  option->setChecked(false);
  option->setAutoExclusive(true);
}

// The status line shows the chosen folder, cut in its middle when it is wider than the line; the
// whole path is its tip.
void showFolder(QLabel *status, const QString &path) {
  status->setText(status->fontMetrics().elidedText(path, Qt::ElideMiddle, status->contentsRect().width()));
  status->setToolTip(path);
}

// Controls moved to their places (left, top in twips) for a step, or parked outside the panel.
struct Place {
  QWidget *control;
  int left, top;
};
void moveAll(std::initializer_list<Place> places) {
  for (const Place &p : places) moveTwips(p.control, p.left, p.top);
}

void showEach(const QStringList &boxes) {
  for (const QString &box : boxes) platform::showMessage(box);
}

} // namespace

void swit::Opti_Click(int index) {
  ignoringErrors([&] {
    deselect(Opti[index]);
    rt().ReaderWidth = 0;
    switch (index) {
    case 1:
      Label2->setText(archive::ZipWizardTitle);
      showFolder(Label5, Dir1->path());
      Frame1->hide();
      break;
    case 2:
      Label2->setText(archive::HtxWizardTitle);
      ShowSecondChoices(archive::bookChoiceCaptions());
      break;
    case 3: showEach(archive::firstChoicesHelp(rt().Edition == platform::Kestrun)); break;
    case 4:
      SetStarfieldRunning(true);
      showFolder(Label5, QString());
      Picture4->hide();
      Frame1->hide();
      break;
    case 5: ShowSecondChoices(archive::encodeChoiceCaptions()); break;
    default: break;
    }
  });
}

void swit::ShowSecondChoices(const QStringList &captions) {
  // The second frame covers the first choices whole.
  platform::resizeTwips(Opti[5], 3090, platform::heightTwips(Opti[5]));
  for (int i : {0, 1, 2, 4}) {
    Option2[i]->setText(captions[i]);
    platform::wrapCaption(Option2[i]);
    Option2[i]->show();
  }
  Frame2->show();
  Frame2->raise();
}

void swit::Option2_Click(int index) {
  ignoringErrors([&] {
    deselect(Option2[index]);
    const QString clicked = platform::captionOf(Option2[index]);
    switch (archive::decideSecondChoice(index, clicked, platform::captionOf(Option2[2]))) {
    case archive::SecondChoice::Encode: EncodeHandOver(clicked); break;
    case archive::SecondChoice::HtxOfFiles:
      showFolder(Label5, Dir1->path());
      Frame1->hide();
      Frame2->hide();
      break;
    case archive::SecondChoice::PicsWizard:
      HideCreatePanel();
      archive::SetWizardPicsMode();
      break;
    case archive::SecondChoice::BookWizard:
      HideCreatePanel();
      archive::ShowPictureBookWizard();
      break;
    case archive::SecondChoice::Explain: showEach(archive::bookChoicesHelp()); break;
    }
  });
}

// The chooser takes the clicked caption as its encode mode; it makes its folder tree tall itself.
void swit::EncodeHandOver(const QString &mode) {
  HideCreatePanel();
  shell::OpenChooser(mode);
}

// The panel and both frames of choices hidden; the stars stay as they are.
void swit::HideCreatePanel() {
  Picture4->hide();
  Frame1->hide();
  Frame2->hide();
}

void swit::Option4_Click() {
  ignoringErrors([&] {
    deselect(Option4);
    HideCreatePanel();
  });
}

void swit::Dir1_Change() {
  ignoringErrors([&] {
    const QString path = Dir1->path();
    if (!path.isEmpty()) QDir::setCurrent(path);
    showFolder(Label5, path);
    rt().WorkDir = path;
  });
}

void swit::Drive1_Change() {
  ignoringErrors([&] {
    Dir1->setPath(Drive1->drive());
    if (!Dir1->path().isEmpty()) QDir::setCurrent(Dir1->path());
    rt().WorkDir = Dir1->path();
  });
}

void swit::Text2_Change() { platform::setDefaultButton(Command1); }

void swit::Command1_Click() {
  ignoringErrors([&] {
    switch (archive::wizardStep(Label4->text())) {
    case archive::WizardStep::One: CreateStepOne(); break;
    case archive::WizardStep::Two: CreateStepTwo(); break;
    case archive::WizardStep::Three: CreateStepThree(); break;
    case archive::WizardStep::Four: CreateStepFour(); break;
    case archive::WizardStep::Done: CreateStepDone(); break;
    case archive::WizardStep::Five:
    case archive::WizardStep::None: break;
    }
  });
}

// A folder was chosen: the name and password come next.
void swit::CreateStepOne() {
  const archive::WizardKind kind = archive::wizardKind(Label2->text());
  showFolder(Label5, QString());
  FilesToCompress.clear();
  rt().WorkDir = archive::wizardFolder(Dir1->path());
  rt().CurrentFileDir = rt().WorkDir;
  moveAll({{Dir1, 3000, 3000}, {Drive1, 3000, 3000}, {Command1, 2760, 1680}, {Command2, 1920, 1680}});
  Label4->setText(archive::stepTwoText(kind));
  moveAll({{Label6, 120, 760},
           {Label9, 240, 1100},
           {Text2, 1320, 720},
           {Text3, 1320, 1050},
           {Label10, 120, 1560},
           {Label11, 240, 1350}});
  Text2->clear();
  Text3->clear();
  Text2->setFocus();
}

// The name and password: the files come next.
void swit::CreateStepTwo() {
  const archive::WizardKind kind = archive::wizardKind(Label2->text());
  const archive::NameCheck check = archive::checkArchiveName(kind, Text2->text(), rt().WorkDir);
  using Outcome = archive::NameCheck::Outcome;
  if (check.outcome == Outcome::Accepted || check.outcome == Outcome::Exists) Text2->setText(check.name);
  if (check.outcome != Outcome::Accepted) {
    platform::showMessage(check.message);
    if (check.outcome == Outcome::Exists) Text2->clear();
    Text2->setFocus();
    return;
  }
  rt().CurrentFileName = check.name;
  rt().ArchivePassword = Text3->text();
  moveAll({{Label6, 4400, 760},
           {Label9, 4400, 1100},
           {Text2, 4400, 720},
           {Text3, 4400, 1050},
           {Label10, 4400, 1440},
           {Label11, 4400, 1440}});
  Label4->setText(archive::stepThreeText(kind));
  moveAll({{List1, 210, 720}, {Command3, 240, 1680}});
  platform::setDefaultButton(Command3);
  Command3->setFocus();
}

// Files were to be added; the chooser normally moves the step on by itself.
void swit::CreateStepThree() {
  if (FilesToCompress.count() == 0) {
    platform::showMessage(archive::NoFilesMessage);
    return;
  }
  Label4->setText(archive::StepFourPendingText);
}

// Makes the archive; "Done." only when it was written.
void swit::CreateStepFour() {
  if (FilesToCompress.count() == 0) {
    platform::showMessage(archive::NoFilesMessage);
    Label4->setText(archive::stepThreeText(archive::wizardKind(Label2->text())));
    return;
  }
  QStringList paths = FilesToCompress.paths();
  if (archive::isBookName(rt().CurrentFileName)) {
    if (rt().ReaderWidth == 0 && archive::PreviewReaderSize(paths.first())) return;
    const QString geometry = archive::bookGeometryPath(paths.first());
    const QByteArray text =
        archive::readerGeometryText(rt().ReaderWidth, rt().ReaderHeight, rt().ReaderTop, rt().ReaderLeft);
    if (archive::writeBookGeometry(geometry, text) != archive::GeometryResult::NotWritten) paths << geometry;
  }
  moveAll({{List1, 4400, 720}, {Command3, 4400, 720}});
  Label4->setText(archive::StepFiveText);
  Label4->repaint();
  if (!archive::packNewArchive(paths)) {
    platform::showMessage(archive::archiveNotWrittenMessage(archive::zipArchivePath()));
    moveAll({{List1, 210, 720}, {Command3, 240, 1680}});
    Label4->setText(archive::StepFourReadyText);
    return;
  }
  Label4->setText(archive::DoneText);
  moveTwips(Command2, 4500, platform::topTwips(Command2));
  Command1->setText(archive::FinishCaption);
}

// Finish: the panel closes and the information window shows the new archive.
void swit::CreateStepDone() {
  Command2_Click();
  rt().ArchivePassword.clear();
  archive::ShowZipInfoWindow(GetCurrentFilePath());
}

void swit::Command2_Click() {
  ignoringErrors([&] {
    Picture4->hide();
    showFolder(Label5, QString());
    SetStarfieldRunning(true);
    FilesToCompress.clear();
    moveAll({{Dir1, 4000, 3000},
             {Drive1, 4000, 3000},
             {Label6, 4000, 760},
             {Label9, 4000, 1100},
             {Text2, 4000, 720},
             {Text3, 4000, 1050},
             {Label10, 4000, 1440},
             {Label11, 4400, 1440},
             {List1, 4500, 720},
             {Command3, 4500, 1680}});
  });
}

void swit::Command3_Click() {
  ignoringErrors([&] {
    FilesToCompress.clear();
    const bool zip = archive::wizardKind(Label2->text()) == archive::WizardKind::Zip;
    shell::OpenChooser(zip ? shell::ChooserModeCopyToZip : shell::ChooserModeCopyToHtx);
  });
}

// Decode path of the main window.
#include "codec/decode_path.h"
#include "codec/trouble_guide.h"
#include "platform/dialogs.h"
#include "platform/file_helpers.h"
#include "platform/files.h"
#include "platform/launcher.h"
#include "platform/program_end.h"
#include "platform/runtime.h"
#include "shell/decoded_rows.h"
#include "shell/swit.h"

#include <QDir>

void swit::undec(QString &path) {
  auto &rt = platform::rt();
  rt.EncodedFilePath = path;
  PartCount = 0;
  const QString folder = platform::folderOf(path);
  SnapshotDirectory(folder);

  // From here on errors are ignored: each step reports failure instead of throwing.
  platform::ignoringErrors([&] {
    QDir::setCurrent(folder);
    ShowMainWindow();
    repaint();

    const codec::FirstLook look = codec::firstLook(path);
    // A JPEG picture opens with its default program, and the program ends.
    if (look.picture) {
      path = codec::pictureToOpen(path);
      platform::launcher().openDocument(path, QStringLiteral("/"));
      platform::endProgram();
      return;
    }
    if (look.yenc) {
      findfirst(path);
      return;
    }
    if (look.headerlessLength) {
      short lch = short(*look.headerlessLength);
      if (!nohead(lch)) return;
    }
    path = rt.EncodedFilePath;

    const codec::BodyCleanUp cleaned = codec::cleanUpBody(path, folder, look.twoBlanks, [] {
      if (platform::askYesNo(QString::fromLatin1(codec::LongNameQuestion), QString(), true)) platform::endProgram();
    });
    if (!cleaned.written) {
      repairNotWritten();
      return;
    }
    PartCount = cleaned.parts;

    bool told = false;
    if (libraryDecodeSequence(path, &told) == 0) {
      // A failed write has been said; a repaired copy would only fail to be written again.
      if (told) {
        ClearCurrentFile();
        Picture2->hide();
        ResetMainOptions();
        return;
      }
      undectwo(path);
      return;
    }

    const QStringList fresh = ListNewFiles();
    bool listed = false;
    for (const QString &name : fresh) {
      if (name.toLower() == rt.WrappedFileName) continue; // the wrapped copy of a header-less body
      ClearCurrentFile();
      ShowDecodedFiles(name);
      listed = true;
    }
    if (!listed) { // the library said it decoded, yet no file came: no failed decode stays silent
      Picture2->hide();
      ResetMainOptions();
      codec::ShowTroubleGuide();
      return;
    }

    numberSnapshotRows();
  });
}

void swit::numberSnapshotRows() {
  for (int i = 0; i < List3->count(); ++i) {
    QListWidgetItem *row = List3->item(i);
    if (!codec::isUnnumberedSnapshot(row->text())) continue;
    // Each row's file is in the folder it was decoded into; the row follows only a done rename.
    const QString from = shell::decodedRowPath(row);
    const QString folder = platform::folderOf(from);
    const QString numbered = codec::ifex(row->text(), folder) + QStringLiteral(".jpg");
    if (platform::renameNoReplace(from, platform::joinPath(folder, numbered))) row->setText(numbered);
  }
}

int swit::libraryDecodeSequence(const QString &path, bool *told) {
  QStringList names;
  // The names are the sequence's own; the create panel's list of files is not touched.
  return codec::runLibraryDecodeSequence(path, names, told);
}

void swit::soso(const QString &path) { libraryDecodeSequence(path); }

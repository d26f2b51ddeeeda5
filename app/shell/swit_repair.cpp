// Repair and retry of a file that did not decode: the re-flow, the binary-prefix strip, the
// MIME wrap of a header-less body and the second try of the library.
#include "codec/binary_prefix.h"
#include "codec/decode_path.h"
#include "codec/extension_chooser.h"
#include "codec/mime_wrap.h"
#include "codec/reflow.h"
#include "codec/trouble_guide.h"
#include "platform/dialogs.h"
#include "platform/files.h"
#include "platform/program_end.h"
#include "platform/runtime.h"
#include "shell/swit.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <vector>

namespace {

// The scratch files a repair pass made; a user's file of the same name is never made or removed.
std::vector<QString> &scratchMade() {
  static std::vector<QString> made;
  return made;
}

QString newScratch(const char *name) {
  QString path = platform::createScratchFile(QDir::currentPath(), QString::fromLatin1(name));
  if (!path.isEmpty()) scratchMade().push_back(path);
  return path;
}

void removeScratchFiles() {
  for (const QString &path : scratchMade()) QFile::remove(path);
  scratchMade().clear();
}

void removeScratchFile(const QString &path) {
  std::erase(scratchMade(), path);
  QFile::remove(path);
}

// Nothing more to try: the panel goes, the options come back and the trouble guide opens.
void giveUpToTheGuide(swit &w) {
  w.Picture2->hide();
  w.ResetMainOptions();
  codec::ShowTroubleGuide();
}

} // namespace

void swit::undectwo(QString &path) {
  platform::RunState &rt = platform::rt();
  ClearCurrentFile();
  if (++rt.RepairAttempts > 2) {
    rt.RepairAttempts = 0;
    giveUpToTheGuide(*this);
    return;
  }
  const QString scratch = newScratch("temp1.ntp");

  const codec::RepairCopy copy = codec::makeRepairCopy(path, scratch);
  if (copy.binary) {
    removeScratchFile(scratch); // the partial copy; the next pass makes its own
    StripBinaryPrefixAndCheckNames(path, copy.count, copy.lineEnd);
    removeScratchFiles();
    return;
  }
  if (!copy.written) {
    removeScratchFiles();
    repairNotWritten();
    return;
  }
  path = copy.path;

  const QString folder = QFileInfo(path).absolutePath();
  QDir::setCurrent(folder);
  ShowMainWindow();
  repaint();

  soso(path);
  removeScratchFiles();

  const QStringList added = ListNewFiles();
  switch (codec::retryOutcome(File2.ListCount(), File3.ListCount())) {
  case codec::RetryOutcome::Fewer: // a folder that shrank decoded nothing either: no failed retry stays silent
  case codec::RetryOutcome::NoneNew: giveUpToTheGuide(*this); return;
  case codec::RetryOutcome::New:
    for (const QString &name : added) platform::showMessage(name);
  }
}

void swit::StripBinaryPrefixAndCheckNames(const QString &path, qint64 count, int lineEnd) {
  const QString scratch = newScratch("temp2.ntp");
  // What follows the binary line and one more line end.
  QString next = scratch;
  if (!codec::copyTail(path, scratch, count + lineEnd)) {
    removeScratchFiles();
    repairNotWritten();
    return;
  }
  codec::forEachLongDispositionLine(next, [] {
    if (platform::askYesNo(QString::fromLatin1(codec::LongNameQuestion), QString(), true, platform::Icon::Question)) {
      removeScratchFiles();
      platform::endProgram();
    }
  });
  undectwo(next);
}

bool swit::nohead(short &lch) {
  platform::RunState &rt = platform::rt();
  const QFileInfo info(rt.EncodedFilePath);
  const QString name = info.fileName();
  if (lch != 76) {
    const QString scratch = platform::createScratchFile(info.absolutePath(), "2" + name);
    if (!codec::reflowFile(rt.EncodedFilePath, scratch) || !codec::replaceWithScratch(scratch, rt.EncodedFilePath)) {
      QFile::remove(scratch);
      repairNotWritten();
      return false;
    }
  }
  const QString tail = rt.EncodedFilePath.right(5);
  const bool hasExtension = tail.size() == 5 && (tail[0] == QLatin1Char('.') || tail[1] == QLatin1Char('.'));
  if (hasExtension && tail.right(4).toLower() != QLatin1String(".mim")) {
    if (!platform::askYesNo(codec::wrapQuestion(name), QString(), true, platform::Icon::Question)) {
      platform::endProgram();
      return true;
    }
    if (codec::wrapBesideAs(rt.EncodedFilePath, name)) return true;
    repairNotWritten();
    return false;
  }
  const QString hint = codec::extensionHint(rt.EncodedFilePath);
  codec::AskForMissingExtension(hint);
  return false;
}

void swit::repairNotWritten() {
  platform::showMessage(codec::repairNotWrittenMessage(platform::rt().EncodedFilePath));
  ClearCurrentFile();
  Picture2->hide();
  ResetMainOptions();
}

// Never reached: a sample of 60 always takes the re-flow before the multi-part test.
void swit::multi(const QString &) {}

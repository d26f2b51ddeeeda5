// What the decoders' rules offer the other subsystems.
#include "platform/codec_calls.h"

#include "codec/decoded_files.h"
#include "codec/known_bad_list.h"
#include "codec/risky_files.h"

namespace codec {

QStringList knownBadWarnings(const QString &programDir, const QString &name, qint64 fileSize) {
  QStringList warnings;
  const std::vector<KnownBadItem> list = readKnownBadList(knownBadListPath(programDir));
  for (KnownBadHit hit : knownBadHits(list, name, fileSize)) warnings << knownBadWarning(hit);
  return warnings;
}

QString neverOpenAdvice() { return NeverOpenAdvice; }

// The last three letters of the name decide first, with no dot required; the path is consulted
// only when they match none of the three. A null string means there is nothing to warn about.
QString riskyEntryWarning(const QString &name, const QString &path) {
  const QString key = name.right(3).toLower();
  if (key == "exe") return riskyWarning(RiskyKind::Exe);
  if (key == "pif") return riskyWarning(RiskyKind::Pif);
  if (key == "scr") return riskyWarning(RiskyKind::Scr);
  // Only Runnable is taken from the path; another kind found there gives no warning.
  return riskyKind(path) == RiskyKind::Runnable ? riskyWarning(RiskyKind::Runnable) : QString();
}

} // namespace codec

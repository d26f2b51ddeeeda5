// Joins the parts of a multi-part post as the chooser's merge panel does, into "merged.txt" in
// their folder: merge_driver text|yenc FOLDER PART...
#include "codec/multipart_merge.h"

#include <QString>
#include <QStringList>
#include <cstdio>
#include <cstring>
#include <vector>

int main(int argc, char **argv) {
  if (argc < 4 || (std::strcmp(argv[1], "text") != 0 && std::strcmp(argv[1], "yenc") != 0)) {
    std::fprintf(stderr, "usage: %s text|yenc FOLDER PART...\n", argv[0]);
    return 2;
  }
  QStringList parts;
  for (int i = 3; i < argc; ++i) parts << QString::fromLocal8Bit(argv[i]);
  const QString folder = QString::fromLocal8Bit(argv[2]);
  if (std::strcmp(argv[1], "text") == 0) {
    const codec::MergeOutcome out = codec::mergeTextParts(folder, parts);
    return out.written && out.unreadable.isEmpty() ? 0 : 1;
  }
  // yEnc parts go in part-number order, read from their headers as the panel reads them.
  std::vector<codec::YencPartLabel> labels;
  for (const QString &part : parts) labels.push_back(codec::readYencPartLabel(folder + "/" + part));
  const codec::YencMergePlan plan = codec::planYencMerge(parts, labels);
  if (!plan.whole()) return 1;
  const codec::MergeOutcome out = codec::mergeYencParts(folder, plan.order);
  return out.written && out.unreadable.isEmpty() ? 0 : 1;
}

// Joining the parts of a multi-part post into "merged.txt" in the parts' folder: text parts line
// by line in the order given, yEnc parts byte by byte in part-number order. Both stream in large
// blocks and write a scratch file that replaces "merged.txt" only once it is complete.
#pragma once

#include <QString>
#include <QStringList>
#include <functional>
#include <optional>
#include <string_view>
#include <vector>

namespace codec {

// The merge's output file name.
QString mergedFileName(); // "merged.txt"
// True for "merged.txt" in any case: the merge's own output is never one of its inputs.
bool isMergedFileName(const QString &name);

// Where a merge reports how far it is: overall after each part, (i + 1) / n; file per block, the
// position in the part over its length. Either may be empty.
struct MergeProgress {
  std::function<void(double)> overall;
  std::function<void(double)> file;
};

struct MergeOutcome {
  bool written = false;   // "merged.txt" holds the merge; when false it is as it was
  QStringList unreadable; // chosen files that could not be read (missing from the merge)
  qint64 size = 0;        // bytes of "merged.txt"
};

// Every line of every file (folder + name), in the order given, each ended with CR LF. Nothing is
// written when a name is "merged.txt" or no file could be read.
MergeOutcome mergeTextParts(const QString &folder, const QStringList &names, const MergeProgress &progress = {});

// yEnc parts in the order given (sorted already): the first part from its first byte up to its
// "=yend", the data of each further part (after its "=ybegin" and "=ypart" lines) up to its
// "=yend", and the last part's data to its end, so its "=yend" line closes the file. A lone part
// is copied whole.
MergeOutcome mergeYencParts(const QString &folder, const QStringList &names, const MergeProgress &progress = {});

// The whole-number value of the field name= ("part", "total", ...) of a yEnc header line, found
// by its name wherever it stands before "name="; nullopt without it or without digits.
std::optional<long long> yencField(std::string_view line, std::string_view name);

// What a yEnc part says about itself: the "=ybegin" line in front of its first "=ypart" line.
struct YencPartLabel {
  bool multipart = false; // an "=ypart" line follows an "=ybegin" line
  std::optional<long long> part, total;
};
// Reads only as far as the first "=ypart" line.
YencPartLabel readYencPartLabel(const QString &path);

// The order of a yEnc merge and what is wrong with the set of parts.
struct YencMergePlan {
  QStringList order;        // names sorted by part number, each number once
  QList<long long> missing; // numbers from 1 to the total that no file carries
  QStringList repeated;     // files whose number an earlier file carries (left out)
  QStringList outOfRange;   // files numbered below 1 or above the total (left out)
  bool whole() const { return missing.isEmpty() && repeated.isEmpty() && outOfRange.isEmpty(); }
};
// names[i] carries labels[i]; every label has a part number. The total is the largest "total="
// given, else the larger of the highest number and the count of files.
YencMergePlan planYencMerge(const QStringList &names, const std::vector<YencPartLabel> &labels);

// The question shown when the plan is not whole (empty when it is): what is missing, repeated or
// out of range, and whether to merge the parts there are anyway.
QString yencPlanQuestion(const YencMergePlan &plan);

} // namespace codec

// The decisions and clean-ups of the decode path, as plain functions over files.
// Each clean-up streams the file once into a scratch file and then puts the scratch file in the
// file's place in one step; when anything fails, the file stays as it was and the scratch goes.
#pragma once

#include <QString>
#include <QStringList>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace codec {

// A first byte of 255: a JPEG picture.
bool startsLikeJpeg(const QString &path);
// Whether a JPEG keeps its name: it ends, in any case, in "jpeg" or ".jpg".
bool keepsJpegName(const QString &path);

// "=ybegi" (case counts) opens one of the first 50 items, and that item is longer than 6.
bool hasYencStart(const QString &path);

// The first n lines, read whole; a missing line is empty. A very long line keeps only its first
// and last bytes; lengths, when given, receives every line's full length.
std::vector<std::string> readFirstLines(const QString &path, int n, std::vector<std::uint64_t> *lengths = nullptr);

// The first-line length to hand on when the first four lines look like a Base64 body without
// headers: four equal lengths above 55, or a first line one longer than three equal ones.
std::optional<int> headerlessBase64Length(const std::vector<std::uint64_t> &firstFourLengths);
std::optional<int> headerlessBase64Length(const std::vector<std::string> &firstFour);

// The first three lines all end with two blanks.
bool endWithTwoBlanks(const std::vector<std::string> &firstThree);
// Any of the first three lines ends with "<BR>" (case counts).
bool anyEndsWithBr(const std::vector<std::string> &firstThree);

// Every line loses its last two characters.
bool dropLastTwoCharacters(const QString &path, const QString &scratch);
// Every line that ends with "<BR>" loses it; other lines stay as they are.
bool stripBrEndings(const QString &path, const QString &scratch);
// Only the items that do not begin with "content-dispos" (any case) stay, each as a line.
bool removeDispositionItems(const QString &path, const QString &scratch);

// The question asked for each such line; Yes ends the program.
extern const char *const LongNameQuestion;
// Calls ask for every Content-Disposition line longer than 70 characters, in file order.
void forEachLongDispositionLine(const QString &path, const std::function<void()> &ask);

// The number of parts whose fourth item after the Content-Transfer line is 60 characters long.
int countSixtyColumnParts(const QString &path);

// A decoded-files row to number as a picture: longer than 10, "snapshot-f" at its start and no
// "jpg" at its end (any case).
bool isUnnumberedSnapshot(const QString &row);
// base followed by the smallest N >= 1 for which base N ".jpg" in folder is missing or empty.
QString ifex(const QString &base, const QString &folder);

// Puts scratch in target's place in one step, keeping target's permissions; on failure removes
// scratch and leaves target as it was.
bool replaceWithScratch(const QString &scratch, const QString &target);

// The library decode sequence on path: the names it is about to decode go to names (in order);
// the result is DecodeFile's, 0 when the library cannot be used. told, when given, says whether
// the library showed the user a box meanwhile: in its silent mode only a failed write is said.
int runLibraryDecodeSequence(const QString &path, QStringList &names, bool *told = nullptr);

// What the first look at a chosen file decides, before anything is changed. The first that holds
// of picture, yEnc and a header-less body takes the file.
struct FirstLook {
  bool picture = false;                // a JPEG picture: opened with its program, and the run ends
  bool yenc = false;                   // a yEnc post: the yEnc decoder takes it
  std::optional<int> headerlessLength; // a Base64 body without headers: its first line's length
  bool twoBlanks = false;              // the first lines end in two blanks, dropped before decoding
};
FirstLook firstLook(const QString &path);

// The picture's path to open: with ".jpg" added when its name lacks it and that name is free.
QString pictureToOpen(const QString &path);

// The clean-ups before the library reads the body, with scratch files in folder: the two blanks
// (when twoBlanks), "<BR>" endings, a question for each long Content-Disposition line
// (askLongName), and, for more than one sixty-column part, the disposition items. A clean-up whose
// copy could not be written leaves the file as it was, and none after it runs.
struct BodyCleanUp {
  int parts = 0;       // the sixty-column parts
  bool written = true; // false: a clean-up's copy could not be written
};
BodyCleanUp cleanUpBody(const QString &path, const QString &folder, bool twoBlanks,
                        const std::function<void()> &askLongName);

// What the user is told when the repaired copy of path could not be written (a full disk, a folder
// that cannot be written): nothing of it is decoded.
QString repairNotWrittenMessage(const QString &path);

// The copy that a repair pass decodes, written to scratch: the body re-flowed when its sample
// line length asks for it, else its lines without two trailing blanks, up to a binary start.
struct RepairCopy {
  QString path;           // what to decode: scratch
  bool binary = false;    // a binary start was found: its prefix is stripped instead
  std::int64_t count = 0; // bytes up to the end of that line
  int lineEnd = 2;        // the size of its line end
  bool written = true;    // false: the copy could not be written whole (scratch holds no copy)
};
RepairCopy makeRepairCopy(const QString &path, const QString &scratch);

// What a retry's listing says: fewer files than before is left alone, as many opens the trouble
// guide, more are named.
enum class RetryOutcome { Fewer, NoneNew, New };
RetryOutcome retryOutcome(int filesBefore, int filesAfter);

} // namespace codec

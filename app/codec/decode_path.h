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
// the result is DecodeFile's, 0 when the library cannot be used.
int runLibraryDecodeSequence(const QString &path, QStringList &names);

} // namespace codec

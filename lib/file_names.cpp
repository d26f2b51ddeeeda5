/*
 * Turns names from file headers and callers into usable paths, and probes the file system for free
 * ones. UniqueFilePath ties the steps together: it sanitizes a path, then alternates FileExists
 * and IncrementNameNumber until nothing matches or the path outgrows a caller's buffer. CountsUpTo
 * answers the reverse question, whether a path could come out of that counting, so the two must
 * keep the same numbering rules. No state is kept between calls.
 */
#include "file_names.h"

#include <dirent.h>
#include <fcntl.h>
#include <fnmatch.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>

namespace brevex {

std::string HeaderFileName(std::string_view raw) {
  // The cut at the NUL comes first: "a", NUL, "/b" gives "a" here, where plainFileName alone would
  // see the "/" and give "b".
  std::string name = plainFileName(raw.substr(0, raw.find('\0')));
  // ";" separates the names that callers hand back to DecodeFile.
  for (char &c : name)
    if (c == ';') c = '_';
  return name;
}

std::string FolderPrefix(const std::string &path) {
  size_t cut = path.rfind('/');
  return cut == std::string::npos ? std::string() : path.substr(0, cut + 1);
}

void SanitizeFileName(std::string &path) {
  size_t cut = path.rfind('/');
  if (cut == std::string::npos) {
    path = "doc1.doc";
    return;
  }
  // strchr also finds the NUL that ends its set, so the second test keeps a NUL in the path from
  // turning into "_".
  for (size_t i = cut + 1; i < path.size(); ++i)
    if (std::strchr("/\\|:*\"<>", path[i]) && path[i] != 0) path[i] = '_';
}

void IncrementNameNumber(std::string &path, size_t namePos) {
  if (namePos > path.size()) return;
  std::string s = path.substr(namePos);
  size_t ext = s.rfind('.');
  if (ext == std::string::npos) ext = s.size();
  std::string savedExt = s.substr(ext, 20);
  // The digit run stops before the first character, which never counts as part of the number:
  // "7.txt" becomes "71.txt", but "12.txt" becomes "13.txt".
  size_t num = ext;
  while (num > 1 && s[num - 1] >= '0' && s[num - 1] <= '9') --num;
  std::string digits = s.substr(num, ext - num);
  // Plain decimal of the number plus one, however many digits it has.
  size_t nz = digits.find_first_not_of('0');
  digits = nz == std::string::npos ? "0" : digits.substr(nz);
  int i = static_cast<int>(digits.size()) - 1;
  for (; i >= 0; --i) {
    if (digits[i] == '9') {
      digits[i] = '0';
    } else {
      ++digits[i];
      break;
    }
  }
  // Every digit was a 9 and is now 0, so the carry needs a new place: "99" is "00" here and
  // becomes "100".
  if (i < 0) digits.insert(digits.begin(), '1');
  path.replace(namePos + num, std::string::npos, digits + savedExt);
}

bool CountsUpTo(std::string path, const std::string &candidate) {
  size_t cut = path.rfind('/');
  const size_t namePos = cut == std::string::npos ? 0 : cut + 1;
  // The first steps may still reshape the name (leading zeros, a long extension cut).
  for (int i = 0; i < 3; ++i) {
    if (path == candidate) return true;
    IncrementNameNumber(path, namePos);
  }
  // From here on only the number before the extension grows: prefix, digits, extension.
  size_t ext = path.rfind('.');
  if (ext == std::string::npos || ext < namePos) ext = path.size();
  size_t num = ext;
  while (num > namePos + 1 && path[num - 1] >= '0' && path[num - 1] <= '9') --num;
  const std::string prefix = path.substr(0, num), digits = path.substr(num, ext - num), suffix = path.substr(ext);
  // The size test leaves at least one character between prefix and suffix, so mid is never empty
  // and the two cannot overlap.
  if (candidate.size() <= prefix.size() + suffix.size() || candidate.compare(0, prefix.size(), prefix) != 0 ||
      candidate.compare(candidate.size() - suffix.size(), suffix.size(), suffix) != 0)
    return false;
  const std::string mid = candidate.substr(prefix.size(), candidate.size() - prefix.size() - suffix.size());
  if (mid[0] == '0' || mid.find_first_not_of("0123456789") != std::string::npos) return false;
  // Neither number has a leading zero, so the longer one is larger and equal lengths compare as
  // text. From "a99.txt" the path stands at "a102.txt" here, so "50" is too short.
  return mid.size() > digits.size() || (mid.size() == digits.size() && mid >= digits);
}

bool FileExists(const std::string &path) {
  size_t cut = path.rfind('/');
  std::string name = cut == std::string::npos ? path : path.substr(cut + 1);
  if (name.find_first_of("?*") == std::string::npos) {
    struct stat st;
    // lstat does not follow links, so a link whose target is gone still counts as an existing
    // entry.
    return !path.empty() && lstat(path.c_str(), &st) == 0;
  }
  std::string folder = cut == std::string::npos ? "." : cut == 0 ? "/" : path.substr(0, cut);
  // Only "?" and "*" are wildcards; everything else matches itself.
  std::string pattern;
  for (char c : name) {
    if (c == '[' || c == ']' || c == '\\') pattern += '\\';
    pattern += c;
  }
  DIR *dir = opendir(folder.c_str());
  if (!dir) return false;
  bool found = false;
  while (struct dirent *e = readdir(dir)) {
    if (fnmatch(pattern.c_str(), e->d_name, 0) == 0) {
      found = true;
      break;
    }
  }
  closedir(dir);
  return found;
}

std::string UniqueFilePath(std::string path) {
  size_t cut = path.rfind('/');
  // Stays valid after sanitizing: the folder part is left alone, and the "doc1.doc" that replaces
  // a path without one starts at 0.
  const size_t namePos = cut == std::string::npos ? 0 : cut + 1;
  SanitizeFileName(path);
  // Counting up only adds digits, so the name stays sanitized; the buffer bounds the search.
  while (FileExists(path) && path.size() < kCallerBufferSize) IncrementNameNumber(path, namePos);
  return path.size() < kCallerBufferSize ? path : std::string();
}

void MakeFileNormal(const std::string &path) {
  // Only the file of that name itself: never through a link, never waiting on a FIFO.
  int fd = open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return;
  struct stat st;
  // Check and change go through one descriptor, so both concern the same file even if the path is
  // renamed meanwhile. The other mode bits are kept: 0444 becomes 0644.
  if (fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && !(st.st_mode & S_IWUSR)) fchmod(fd, (st.st_mode & 07777) | S_IWUSR);
  close(fd);
}

std::string ReadCallerBuffer(const char *buffer) {
  if (!buffer) return {};
  return std::string(buffer, strnlen(buffer, kCallerBufferSize));
}

bool WriteCallerBuffer(char *buffer, const std::string &text) {
  // A text with a NUL inside is refused, as the caller would read only the part before it.
  if (!buffer || text.size() + 1 > kCallerBufferSize || text.find('\0') != std::string::npos) return false;
  std::memcpy(buffer, text.c_str(), text.size() + 1);
  return true;
}

} // namespace brevex

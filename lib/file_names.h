// Name rules and file helpers shared by the library's exports.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace brevex {

// The plain-file-name rule, shared with the program: the name without any folder part (the text
// after its last "/" or "\"). Empty when that is "", "." or "..", or holds a NUL.
inline std::string plainFileName(std::string_view name) {
  const size_t cut = name.find_last_of("/\\");
  if (cut != std::string_view::npos) name.remove_prefix(cut + 1);
  if (name.empty() || name == "." || name == ".." || name.find('\0') != std::string_view::npos) return {};
  return std::string(name);
}

// A name from a file's header as a name for DecodeFile's list: the text before any NUL as a plain
// file name, with ";" (which separates the list's names) made "_". Empty when nothing is left.
std::string HeaderFileName(std::string_view raw);

// The folder part of path, up to and including its last "/"; empty when it has none.
std::string FolderPrefix(const std::string &path);

// A path without a folder becomes "doc1.doc"; otherwise / \ | : * " < > after the last "/"
// become "_" ("?" stays).
void SanitizeFileName(std::string &path);

// Counts the name that starts at namePos up: a.txt -> a1.txt, a9.txt -> a10.txt, a -> a1.
void IncrementNameNumber(std::string &path, size_t namePos);
// path sanitized and, while a file of that name exists, counted up as IncrementNameNumber does;
// empty when no free name fits a caller's buffer.
std::string UniqueFilePath(std::string path);

// True when candidate is path or one of the names that counting path up makes (a.txt, a1.txt,
// a2.txt, ...); path is sanitized already.
bool CountsUpTo(std::string path, const std::string &candidate);

// True when an entry matches path; "?" and "*" in the name part match as patterns.
bool FileExists(const std::string &path);

// Gives the file's owner write permission, so that it can be overwritten.
void MakeFileNormal(const std::string &path);

// Buffers that the exports rewrite hold this many bytes, the NUL included.
constexpr size_t kCallerBufferSize = 256;
// The text of a caller's buffer, read up to its NUL but never past its size.
std::string ReadCallerBuffer(const char *buffer);
// Writes text and its NUL into a caller's buffer; false (buffer untouched) when it does not fit.
bool WriteCallerBuffer(char *buffer, const std::string &text);

} // namespace brevex

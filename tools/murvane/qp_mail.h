// Decoding the quoted-printable attachments of a saved mail into files beside it.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace murvane {

// Decodes one quoted-printable line (without its line end): "=XX" gives the byte XX, a line
// ending in "=" is a soft break (softBreak set, nothing added for it), trailing blanks and tabs
// go; a "=" not followed by two hex digits stays as it is.
std::string decodeQpLine(std::string_view line, bool &softBreak);

// The value of a header parameter (name="...", name=token, or name*=charset''%XX...) in a
// header line; empty when it is not there.
std::string headerParameter(std::string_view header, std::string_view name);

// A name from a header as a plain file name: the part after the last "/" or "\", no NUL or
// control characters; empty when nothing usable is left ("", ".", "..").
std::string plainFileName(std::string_view name);

struct Decoded {
  std::string name; // the file written, in the mail's folder
  std::size_t bytes = 0;
};

struct Result {
  std::vector<Decoded> files;
  std::vector<std::string> problems; // what could not be done
  bool readable = true;              // the mail could be opened
};

// Reads the mail at path and writes every quoted-printable part into a new file in the mail's
// folder, named by its headers (filename, else name; a part without a name takes the mail's name
// with ".txt" in place of its extension). A name already taken gets "~N" before its extension;
// no existing file is ever replaced. Lines are read in pieces of at most 1 MiB, so memory stays
// flat whatever the mail holds.
Result decodeMail(const std::string &path);

} // namespace murvane

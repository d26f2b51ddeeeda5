// The folder and file name of a path, and the output opener that yEnc's file drivers and names share.
#pragma once

#include "platform/unique_fd.h"

#include <string>

namespace codec::yenc {

// The part of path after its last "/", and the part up to it (with the "/"; empty without one).
std::string fileNameOf(const std::string &path);
std::string folderOf(const std::string &path);

// Opens target for appending, making it when missing; never through a link, never a FIFO or
// anything but a regular file. made tells whether this call made it.
platform::UniqueFd openOutput(const std::string &target, bool &made);

} // namespace codec::yenc

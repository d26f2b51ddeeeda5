// yEnc's names: free output names, and the targets of encoded files beside their sources.
#include "codec/yenc_names.h"
#include "codec/yenc.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace codec::yenc {

using platform::UniqueFd;

std::string fileNameOf(const std::string &path) {
  // A path that ends in "/" gives an empty name, which both target functions below refuse.
  auto slash = path.rfind('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

std::string folderOf(const std::string &path) {
  auto slash = path.rfind('/');
  return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

UniqueFd openOutput(const std::string &target, bool &made) {
  made = false;
  // O_EXCL lets one call both make the file and tell that it is new. It also fails with EEXIST on
  // a link, even a dangling one.
  UniqueFd fd(::open(target.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_APPEND | O_NOFOLLOW | O_CLOEXEC, 0666));
  if (fd.valid()) {
    made = true;
    return fd;
  }
  // The invalid descriptor goes back with errno as open left it, for freeOutputName to read.
  if (errno != EEXIST) return fd;
  // O_NONBLOCK keeps the open from waiting for a reader on a FIFO. It is taken off again below
  // once the file is known to be regular.
  fd.reset(::open(target.c_str(), O_WRONLY | O_APPEND | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
  struct stat st {};
  const int status = fd.valid() ? ::fcntl(fd.get(), F_GETFL) : -1;
  if (fd.valid() && (::fstat(fd.get(), &st) != 0 || !S_ISREG(st.st_mode) || status < 0 ||
                     ::fcntl(fd.get(), F_SETFL, status & ~O_NONBLOCK) != 0))
    fd.reset();
  return fd;
}

std::string freeOutputName(const std::string &folder, const std::string &name, bool *made) {
  std::string n = name;
  std::string base = folder.empty() || folder.back() == '/' ? folder : folder + "/";
  // Each turn adds two bytes to the name, so the length limit also ends the loop.
  while (!n.empty() && n.size() <= 255) {
    bool fresh = false;
    // Opening makes the file, which stays behind empty and so holds the name for the caller. An
    // empty file already there counts as free too, with made false.
    if (const UniqueFd fd = openOutput(base + n, fresh); fd.valid()) {
      struct stat st {};
      if (::fstat(fd.get(), &st) == 0 && st.st_size == 0) {
        if (made) *made = fresh;
        return n;
      }
    } else if (errno == EACCES || errno == EROFS || errno == ENOSPC || errno == EDQUOT) {
      return {};
    }
    // Taken: a file with data, a folder, a link, a FIFO or the like.
    auto dot = n.rfind('.');
    // The mark goes before the last dot: photo.jpg, photo-a.jpg, photo-a-a.jpg.
    n = dot == std::string::npos ? n + "-a" : n.substr(0, dot) + "-a" + n.substr(dot);
  }
  return {};
}

std::string yencTargetPath(const std::string &source) {
  std::string name = fileNameOf(source);
  if (name.empty()) return {};
  std::string target;
  // The last three characters are replaced, whatever they are: photo.jpg gives photo.ync,
  // photo.jpeg gives photo.jync. A shorter name with a dot is refused, as the cut would reach into
  // the folder.
  if (name.find('.') == std::string::npos) target = source + ".ync";
  else if (name.size() < 3) return {};
  else target = source.substr(0, source.size() - 3) + "ync";
  return target == source ? std::string() : target;
}

std::string_view libraryExtension(int kind) {
  switch (kind) {
  case 1: return "UUE";
  case 2: return "MME";
  case 3: return "HQX";
  case 4: return "XXE";
  default: return {};
  }
}

std::string libraryTargetPath(const std::string &source, int kind) {
  std::string_view ext = libraryExtension(kind);
  std::string name = fileNameOf(source);
  if (ext.empty() || name.empty()) return {};
  // The dot is looked for in the name alone, so the one in "/my.files/README" does not count.
  auto dot = name.rfind('.');
  std::string target = dot == std::string::npos ? source + "." + std::string(ext)
                                                : folderOf(source) + name.substr(0, dot + 1) + std::string(ext);
  return target == source ? std::string() : target;
}

} // namespace codec::yenc

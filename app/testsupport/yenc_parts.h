// A multi-part yEnc post saved in one file, as news readers save a thread: each part with its own
// header, "=ypart" line and trailer, made by the program's encoder and split here.
#pragma once

#include "codec/yenc.h"

#include <string>
#include <vector>

namespace testing_support {

// The parts of data, partSize bytes each (numbered from 1), in the order given; between them text
// like the next article's headers. A number above the part count is a part of another file.
inline std::string yencPartsInOneFile(const std::string &data, std::size_t partSize, const std::vector<int> &order,
                                      const std::string &name = "x.bin") {
  const std::size_t total = (data.size() + partSize - 1) / partSize;
  std::string text = "From: someone\r\nSubject: " + name + "\r\n\r\n";
  for (int k : order) {
    const bool other = std::size_t(k) > total;
    const std::size_t from = other ? 0 : (std::size_t(k) - 1) * partSize;
    const std::string piece = data.substr(from, std::min(partSize, data.size() - from));
    text += "=ybegin part=" + std::to_string(other ? 1 : k) + " total=" + std::to_string(total) +
            " line=128 size=" + std::to_string(data.size()) + " name=" + (other ? "other-" + name : name) + "\r\n";
    text += "=ypart begin=" + std::to_string(from + 1) + " end=" + std::to_string(from + piece.size()) + "\r\n";
    codec::yenc::Encoder e;
    std::string lines(codec::yenc::Encoder::maxOutput(piece.size()), '\0');
    auto *out = reinterpret_cast<unsigned char *>(lines.data());
    std::size_t n = e.feed(reinterpret_cast<const unsigned char *>(piece.data()), piece.size(), out);
    n += e.finish(out + n);
    text += lines.substr(0, n) + "=yend size=" + std::to_string(piece.size()) + " part=" + std::to_string(k) + "\r\n";
    text += "\r\nFrom: someone\r\nSubject: the next part\r\n\r\n";
  }
  return text;
}

} // namespace testing_support

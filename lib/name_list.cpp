/*
 * Keeps names in one zero-padded block, each ended by a NUL. append writes at length_ and notes
 * the start in lastStart_, which addIfNew compares with through lastName, and nameAt walks the
 * NULs from a remembered cursor.
 */
#include "name_list.h"

#include <cstring>
#include <new>

namespace brevex {

void NameList::reset() {
  block_.assign(kStep, 0);
  block_.shrink_to_fit();
  length_ = lastStart_ = count_ = 0;
  cursorIndex_ = cursorStart_ = 0;
}

bool NameList::append(const std::string &name) {
  size_t n = name.size();
  // The 2 is room for the name's own NUL and the one written after it.
  if (n + length_ + 2 > block_.size()) {
    size_t grown = block_.size() + kStep;
    while (n + length_ + 2 > grown) grown += kStep;
    try {
      block_.resize(grown, 0);
    } catch (const std::bad_alloc &) {
      return false;
    }
  }
  lastStart_ = length_;
  std::memcpy(block_.data() + length_, name.data(), n);
  length_ += static_cast<int>(n);
  block_[length_] = 0;
  // An empty name leaves length_ alone, so the next name takes its place.
  if (n > 0) {
    ++count_;
    ++length_;
    block_[length_] = 0;
  }
  return true;
}

std::string NameList::lastName() const { return std::string(block_.data() + lastStart_); }

static bool SameIgnoringCase(const std::string &a, const std::string &b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    char x = a[i] >= 'A' && a[i] <= 'Z' ? a[i] + 32 : a[i];
    char y = b[i] >= 'A' && b[i] <= 'Z' ? b[i] + 32 : b[i];
    if (x != y) return false;
  }
  return true;
}

bool NameList::addIfNew(const std::string &name) {
  if (SameIgnoringCase(name, lastName())) return false;
  return append(name);
}

bool NameList::nameAt(int index, std::string &name) const {
  if (index < 0 || index >= count_) return false;
  // The walk only goes forward, so a lower index starts again from the first name.
  if (index < cursorIndex_) cursorIndex_ = cursorStart_ = 0;
  const char *p = block_.data() + cursorStart_;
  for (; cursorIndex_ < index; ++cursorIndex_) p += std::strlen(p) + 1;
  cursorStart_ = static_cast<int>(p - block_.data());
  name = p;
  return true;
}

} // namespace brevex

// A growable list of names kept one after another, NUL-separated, in one block.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace brevex {

class NameList {
public:
  static constexpr int kStep = 1024;

  NameList() { reset(); }

  // Empties the list; the block shrinks back to one step.
  void reset();
  // Adds name (an empty name adds nothing, but the last name becomes empty); false when the block
  // cannot grow.
  bool append(const std::string &name);
  // Appends name unless it equals the last name appended, ignoring the case of A-Z.
  bool addIfNew(const std::string &name);
  // The index-th name; false when there is none.
  bool nameAt(int index, std::string &name) const;
  std::string lastName() const;
  int count() const { return count_; }
  int capacity() const { return static_cast<int>(block_.size()); }

private:
  std::vector<char> block_;
  int length_ = 0;
  int lastStart_ = 0;
  int count_ = 0;
  // Where the last name handed out starts, so that reading the names in turn stays linear.
  mutable int cursorIndex_ = 0;
  mutable int cursorStart_ = 0;
};

} // namespace brevex

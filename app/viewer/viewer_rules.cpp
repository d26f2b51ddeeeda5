/*
 * Settles the preview strip's layout, click targets and window slots by plain arithmetic and
 * string tests, with no window involved. A page size goes with a count and a position into
 * pageView, which fixes the maximum first and derives the position and the drawn range from it.
 * PictureSlots alone keeps state between calls.
 */
#include "viewer/viewer_rules.h"

#include <algorithm>
#include <cmath>

namespace viewer {

int pageSizeForScreenHeight(int heightTwips) {
  struct Step {
    int below;
    int page;
  };
  // Bounds must rise, as the first one above the height wins: 11000 is not below 11000, so it gets
  // 8.
  static constexpr Step steps[] = {{7900, 5},   {11000, 6},  {12950, 8}, {13000, 9},
                                   {15000, 10}, {15400, 11}, {17991, 12}};
  for (const Step &s : steps)
    if (heightTwips < s.below) return s.page;
  return 13;
}

int scrollMaximum(int count, int page, bool halved) {
  if (!halved) return count - page;
  return int(std::nearbyint(count / 2.0 - page)); // the default rounding takes a half to the even one
}

PageView pageView(int count, int page, int position, bool halved) {
  PageView v;
  // Raised to 0 because std::clamp needs its upper bound at or above the lower: 5 entries, page 13
  // give -8.
  v.maximum = std::max(0, scrollMaximum(count, page, halved));
  v.position = std::clamp(position, 0, v.maximum);
  v.showBar = page < count;
  v.first = v.showBar ? v.position : 0;
  v.count = v.showBar ? std::clamp(count - v.first, 0, page) : count;
  return v;
}

SlotKind slotKind(const QString &path) {
  const QString end = path.right(3).toLower();
  static const QStringList stretched{"jpg", "gif", "pcx", "png", "fif", "tga", "tif", "dib", "bmp"};
  if (stretched.contains(end)) return SlotKind::Stretched;
  // Three characters cannot tell .jpeg from .mpeg, so the one before decides.
  if (end == "peg" && path.size() >= 4 && path[path.size() - 4].toLower() == 'j') return SlotKind::Stretched;
  if (end == "ico" || end == "hpp") return SlotKind::Natural;
  return SlotKind::Blank;
}

QString fileNamePart(const QString &path) { return path.mid(path.lastIndexOf('/') + 1); }

ThumbnailTarget thumbnailTarget(const StripEntries &e, int index) {
  const bool folders = e.filesTab && e.picsMode == PicsFolders;
  const QStringList &list = folders ? e.list3 : e.list1;
  if (index < 0 || index >= list.size()) return {};
  const QString &entry = list[index];
  if (folders) return {entry, entry};
  if (e.filesTab && e.picsMode == PicsThumbnails) {
    const QString mark = '/' + ThumbnailPrefix;
    const qsizetype at = entry.indexOf(mark);
    if (at < 0) return {entry, fileNamePart(entry)};
    // "!R29!sunset.jpg.bmp" gives "sunset.jpg"; a rest shorter than four characters becomes empty.
    const QString name = entry.mid(at + mark.size()).chopped(std::min<qsizetype>(4, entry.size() - at - mark.size()));
    return {e.tempDir + '/' + name, name};
  }
  return {entry, fileNamePart(entry)};
}

int PictureSlots::alloc() {
  const auto it = std::find(free_.begin(), free_.end(), true);
  if (it != free_.end()) {
    *it = false;
    return int(it - free_.begin()) + 1;
  }
  free_.push_back(false);
  return int(free_.size());
}

void PictureSlots::release(int slot) {
  if (slot >= 1 && slot <= size()) free_[size_t(slot - 1)] = true;
}

bool PictureSlots::isFree(int slot) const { return slot >= 1 && slot <= size() && free_[size_t(slot - 1)]; }

} // namespace viewer

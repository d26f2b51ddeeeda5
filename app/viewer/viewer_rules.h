// The picture viewer's rules that need no window: the preview strip's page size and scroll bar,
// how a slot draws an entry, what a thumbnail click opens, and the picture-window slots.
#pragma once

#include <QString>
#include <QStringList>
#include <vector>

namespace viewer {

// Where the strip's entries come from: folders or a favourite list (0), a picture set without
// thumbnails (1) or with them (2).
enum PicsModes { PicsFolders = 0, PicsPictures = 1, PicsThumbnails = 2 };

// The strip's page size from the screen height in twips; at each bound the larger page applies.
int pageSizeForScreenHeight(int heightTwips);

// The scroll bar's maximum for count entries and a page of page; halved is the folder listing
// while a picture set with thumbnails is open (count / 2 - page, a half rounded to the even one).
int scrollMaximum(int count, int page, bool halved = false);

// One drawn page: which entries go into the slots 0, 1, ... and whether the bar shows.
struct PageView {
  bool showBar = false;
  int maximum = 0;  // the bar's maximum, never below 0
  int position = 0; // the position after the maximum is applied
  int first = 0;    // the entry drawn into slot 0
  int count = 0;    // how many slots are drawn
};
PageView pageView(int count, int page, int position, bool halved = false);

// How a slot draws an entry, by the last three characters of its path in any case.
enum class SlotKind { Blank, Stretched, Natural };
SlotKind slotKind(const QString &path);

// The strip's thumbnail names of a picture set with thumbnails begin with this.
inline const QString ThumbnailPrefix = QStringLiteral("!R29!");

// What a click on an entry opens: the picture's path and the new window's caption.
struct ThumbnailTarget {
  QString path;
  QString caption;
};
struct StripEntries {
  bool filesTab = true;
  int picsMode = PicsFolders;
  QStringList list1; // the picture set's or favourite list's entries
  QStringList list3; // the folders' entries
  QString tempDir;
};
// The entry at index; an index past the list gives an empty path.
ThumbnailTarget thumbnailTarget(const StripEntries &entries, int index);

// The last part of a path after its last separator.
QString fileNamePart(const QString &path);

// Picture-window slots, numbered from 1: a closed window's slot is free again.
class PictureSlots {
public:
  // The lowest free slot, else a new one at the end.
  int alloc();
  void release(int slot);
  int size() const { return int(free_.size()); }
  bool isFree(int slot) const;

private:
  std::vector<bool> free_; // index 0 is slot 1
};

} // namespace viewer

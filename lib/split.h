// Splitting a file into numbered parts and joining such parts again.
#pragma once

namespace brevex {

// Writes the file named in buffer as parts of partSize bytes: data.bin gives data1.bin,
// data2.bin, ... Each part is made without following a link, and replaces an older file of its
// name only once it is complete. The buffer ends holding the last part's name. 0 when the file
// does not exist, partSize is not positive, or a part could not be written in full: that part
// is not left behind (an older file of its name stays), the parts before it are whole.
int SplitNumberedParts(char *buffer, int partSize);

// Appends the parts that follow the file named in buffer (a.txt: a1.txt, a2.txt, ...) onto it,
// up to the first missing number, deleting each part once appended when deleteParts is set. The
// buffer ends holding the first missing name. 0 when the file does not exist or a part could not
// be appended in full (that part and those after it are left as they are).
int JoinNumberedParts(bool deleteParts, char *buffer);

} // namespace brevex

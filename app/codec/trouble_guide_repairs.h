// What the trouble-decoding guide does to a file that will not decode: its two repairs, which
// write "new.mim" beside the file, and the check that ends its tutorial.
#pragma once

#include <QString>

namespace codec {

// "new.mim" in the encoded file's folder.
QString guideRepairTarget(const QString &encodedPath);
// True when the encoded file is that "new.mim" itself (any case): a repair of it is refused.
bool isGuideRepairTarget(const QString &encodedPath);

// The "<BR>" repair: every line of source cut at each "<BR>" (exact case), the "<BR>" dropped, the
// pieces written as lines of target with CR LF; a line ending with "<BR>" is followed by an empty
// line. Target is replaced only once complete; false when it could not be written.
bool writeBreaksAtBr(const QString &source, const QString &target);
// The header repair: the MIME wrap of source under the name "TEMP", through a scratch file.
// Source that cannot be read still gives the header.
bool writeTempHeader(const QString &source, const QString &target);

// The tutorial's Save check: the sample text begins with "Content-Type: image", or does so after
// one line break.
bool tutorialSaveDone(const QString &text);

// The box that announces a repair; middle is the repair's own part.
QString repairAnnouncement(const QString &encodedPath, const QString &middle);
// The box after a repair.
QString repairFinished(const QString &encodedPath);

} // namespace codec

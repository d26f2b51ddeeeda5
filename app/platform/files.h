// File-system steps with Windows semantics: a rename that never replaces, and changing a file in
// place by one atomic replace.
#pragma once

#include <QByteArray>
#include <QString>
#include <functional>

#include <cstdint>
#include <string>

namespace platform {

// Renames from to to; refuses (false) when to already exists, as a Windows rename does.
bool renameNoReplace(const QString &from, const QString &to);

// Puts the finished scratch file in place of target in one atomic step; the old target is never
// deleted first, so a failure leaves it whole.
bool replaceFile(const QString &scratch, const QString &target);

// True when both paths name one existing file (the same file under two names included).
bool sameFile(const QString &a, const QString &b);

// Creates an empty scratch file in folder named name, or, when that name is taken, name with "~N"
// before its extension (the smallest free N from 1), so no file already there is ever written over.
// The path made; empty when none could be made.
QString createScratchFile(const QString &folder, const QString &name);

// Writes target through a scratch file beside it: write fills the (empty) scratch file and tells
// whether it wrote it whole; only then does the scratch file replace target. False, with the
// scratch file gone and target as it was, when a step failed.
bool replaceThroughScratch(const QString &target, const std::function<bool(const QString &scratch)> &write);

// Copies source to target through a scratch file beside target, flushed to the disk before it
// takes target's place, so target is replaced only by a complete copy. False, with nothing left
// behind and target as it was, when a step fails.
bool copyThroughScratch(const QString &source, const QString &target);

// Writes bytes to a scratch file beside path and replaces path with it once every byte is written
// and flushed to the disk; on any failure (a full disk) path stays as it was and the result is
// false. A link at path is followed to the file it names, which is the one replaced; what is there
// must be a regular file (a device or a FIFO is never replaced). Without
// flushed the bytes are not waited for on the disk (for scratch files that a later step reads).
bool writeFileAtomically(const QString &path, const QByteArray &bytes, bool flushed = true);

// Opens path for writing without following a link at its end and without waiting on a FIFO: what
// was opened must be a regular file, which then blocks as usual. flags may add O_CREAT, O_EXCL and
// O_APPEND. The descriptor, or -1.
int openRegularForWriting(const std::string &path, int flags);

// Opens path for reading only when it is a regular file (a link to one included) of at most
// maxSize bytes; a device, a FIFO, a folder or a larger file is refused without waiting on it. The
// descriptor, with size set to the file's length at opening (read no further than that, so a file
// that grows meanwhile still ends), or -1.
int openRegularForReading(const QString &path, std::uint64_t *size, std::uint64_t maxSize = UINT64_MAX);

// A new, empty, hidden scratch file beside target, to take target's place once it is complete. It
// has target's permissions made writable for the owner (never executable), or those of a new file.
// The descriptor, with scratch set to its path; -1 when none can be made.
int createScratchBeside(const std::string &target, std::string &scratch);

} // namespace platform

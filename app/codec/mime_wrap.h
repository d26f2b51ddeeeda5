// The MIME wrap: a Base64 header written in front of a header-less body, the copy "1" + name
// that the repair step and the extension chooser write beside the encoded file, and its naming.
#pragma once

#include <QString>

namespace codec {

// Writes target afresh: the Content-Type, Content-Transfer-Encoding and Content-Disposition lines
// naming `name`, an empty line, then the lines of source from its first line longer than 50
// characters to its end. False when source could not be read or target not written.
bool writeMimeWrap(const QString &source, const QString &target, const QString &name);

// "It appears to be a Jpg file" when the body's first item begins "/9j", the Gif text for "R0l",
// else empty.
QString extensionHint(const QString &path);

// The extension chosen: the first selected option's caption, or the typed text (with a "." put
// in front) when there is one; empty when neither.
QString chosenExtension(const QString &selectedCaption, const QString &typed);

// The question before the wrapped copy "1" + name is made.
QString wrapQuestion(const QString &name);

// Writes "temp.tmp" beside the encoded file with the MIME wrap under headerName and renames it
// to "1" + the encoded file's name (never over an existing file); then EncodedFilePath and
// WrappedFileName name the copy. False, with the scratch file removed, when a step failed.
bool wrapBesideAs(const QString &encoded, const QString &headerName);

} // namespace codec

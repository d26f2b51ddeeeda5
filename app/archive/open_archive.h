// Opening the current archive from the main window: the password of an encrypted archive is
// asked for and tried before the contents browser takes the archive.
#pragma once

#include <QString>

namespace archive {

inline constexpr char PasswordPrompt[] =
    "This ZIP or HTX file is password encoded. Type in the correct password for decoding this file now, then "
    "press enter or click OK. If you do not know the password click Cancel";
inline constexpr char WrongPasswordMessage[] =
    "That is not the password of this file. Type it again, or click Cancel if you do not know it.";

// Clears the archive password and the encrypted mark; started without an argument, closing the
// browser will return to the main window. For a ZIP or HTX name (last three characters in any
// case) the archive is listed into the hidden information window; when an entry is encrypted
// the password is asked for (masked) and tried on the first encrypted entry, and asked again
// while it is wrong. An empty answer or Cancel ends the program. Then the browser is loaded.
// currentFilePath: the main window's current file.
void OpenArchiveFile(const QString &currentFilePath);

} // namespace archive

// The user's text editor, where the program offers to show a file as text.
#pragma once

#include <QString>

namespace platform {

// The editor program: the setting KESTRUN_EDITOR, else the program of the desktop's default
// application for plain text, else "xdg-open".
QString textEditorProgram();

// Starts the editor detached on path, given as one argument; false when it could not start.
bool openInTextEditor(const QString &path);

} // namespace platform

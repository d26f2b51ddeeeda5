// The program folder: a setting in place of a fixed install folder.
#pragma once

#include <QString>
#include <QStringList>

namespace platform {

// KESTRUN_HOME, else "$XDG_DATA_HOME/kestrun 2004" (XDG_DATA_HOME defaults to ~/.local/share).
QString programDirSetting();

// The folders the installer made in the program folder.
QStringList programSubfolders(); // "temp", "favori~1", "New ZIP or HTX files"

// Creates the program folder and its folders when missing; true when all of them exist.
bool ensureProgramDir(const QString &dir);

// Copies every file of shippedDir into dir that dir does not hold yet (nothing is replaced).
void installShippedFiles(const QString &dir, const QString &shippedDir);

// Puts the program at source into dir under its own name when dir has none or an older or
// different copy (through a scratch file, so a failed copy leaves the old one); true when dir
// then holds it.
bool installHelperProgram(const QString &dir, const QString &source);

// The login name and home folder of the user running the program (empty when unknown).
QString loginName();
QString homeDir();

} // namespace platform

// Rules of the main window's six options that need no window: their colours, which job a click
// does, and the small name rules the window applies.
#pragma once

#include <QString>
#include <QStringList>
#include <cstdint>

namespace shell {

struct OptionColours {
  std::uint32_t base;      // foreground of Opt(i)
  std::uint32_t highlight; // apt(i) under the mouse
};
// Indexed 1..6.
inline constexpr OptionColours kOptionColours[7] = {
    {0, 0},
    {0x0000C000, 0x0000FF00},
    {0x000000FF, 0x00C0C0FF},
    {0x00C0C000, 0x00FFFF00},
    {0x0000FFFF, 0x00C0FFFF},
    {0x00C0C0C0, 0x00FFFFFF},
    {0x00C0C0C0, 0x00FFFFFF},
};

enum class OptionJob {
  Nothing,
  OpenChooser, // no current file: the chooser in `chooserMode`
  OpenArchive, // current ZIP or HTX file
  OpenPics,    // current PICS file
  Decode,      // any other current file
  VirusScan,
  CreatePanel,
  ZipInfo,
  AboutBox,
  UnloadMainWindow,
  OtherProducts,
};

struct OptionDecision {
  OptionJob job = OptionJob::Nothing;
  QString chooserMode;               // for OpenChooser
  bool createNewArchivesDir = false; // before the chooser opens (edition 2)
};

// What a click on option `index` does, from the captions of apt(1)..apt(3) and the edition.
OptionDecision decideOption(int index, const QString &apt1, const QString &apt2, const QString &apt3, int edition);

// The chooser's mode for the first option without a current file.
QString chooserModeForEdition(int edition);

// Entries of `after`, in its order, that are not in `before` (exact comparison); nothing when
// `after` holds no more entries than `before`.
QStringList newNames(const QStringList &before, const QStringList &after);

} // namespace shell

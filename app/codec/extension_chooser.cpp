/*
 * Asks what type an encoded file has when neither a header nor its name tells, then wraps the file
 * so that it can be decoded in a later run. AskForMissingExtension fetches the single Form4
 * window, fills in the hint and shows its frame. The OK button turns the chosen option or typed
 * text into an extension, asks for a name and for consent, and writes the wrapped copy beside the
 * source. The source path comes from EncodedFilePath in the shared run state, which must be set
 * before OK is clicked. Once an extension is given, the outcomes all end the program.
 */
#include "codec/extension_chooser.h"

#include "codec/decode_path.h"
#include "codec/mime_wrap.h"
#include "platform/dialogs.h"
#include "platform/one_window.h"
#include "platform/program_end.h"
#include "platform/runtime.h"
#include "platform/units.h"

#include <QFileInfo>
#include <QGuiApplication>
#include <QScreen>
#include <algorithm>

using platform::placeTwips;

namespace codec {

void AskForMissingExtension(const QString &hint) {
  Form4 *w = Form4::instance();
  w->Label3->setText(hint);
  w->setWindowTitle(QStringLiteral("File name not found"));
  // The window has a second face for folders, so that one is hidden before the frame is shown.
  w->setFolderPanelVisible(false);
  w->Frame1->show();
  // The frame covers the window.
  platform::resizeTwips(w, std::max(3390, 60 + platform::widthTwips(w->Frame1) + 195),
                        std::max(3450, 120 + platform::heightTwips(w->Frame1) + 75));
  // Shown last, when the text and size are already in place.
  platform::showInFront(w);
}

} // namespace codec

Form4 *Form4::instance() {
  return platform::oneWindow<Form4>().instance([](Form4 *w) {
    // Qt deletes the window when it closes, so a pointer from instance() must not be kept beyond
    // that.
    w->setAttribute(Qt::WA_DeleteOnClose);
    w->Form_Load();
  });
}

Form4 *Form4::loaded() { return platform::oneWindow<Form4>().loaded(); }

Form4::Form4(QWidget *parent) : QWidget(parent) {
  resize(platform::twipsToPixels(3390), platform::twipsToPixels(3450));
  Frame1 = new QFrame(this);
  // The desktop's sans needs eight lines of Label1 at a wider label: the controls below it sit
  // lower by Drop, and the frame is taller by as much.
  constexpr int Drop = 240;
  // The frame is 3495 twips high with Drop. AskForMissingExtension therefore asks for a height of
  // 120 + 3495 + 75 = 3690, above its minimum of 3450, while the width sum 60 + 3135 + 195 is just
  // 3390. Pixel rounding may shift these slightly.
  placeTwips(Frame1, 60, 120, 3135, 3255 + Drop);
  Label1 = new QLabel(
      QStringLiteral("There was no extension found on this file. This file appears to be an encoded file without a "
                     "header to name the file nor does the file name provide a clue as to what to call it. Click "
                     "on a type below to call it or type in your own extension for after it is decoded."),
      Frame1);
  Label1->setWordWrap(true);
  Label1->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  placeTwips(Label1, 120, 240, 3000, 1455 + Drop);
  Label3 = new QLabel(Frame1);
  QPalette blue = Label3->palette();
  // The value is in blue-green-red order, so FF in the high byte is blue, not red.
  blue.setColor(QPalette::WindowText, platform::colorFromBgr(0x00FF0000));
  Label3->setPalette(blue);
  placeTwips(Label3, 120, 1680 + Drop, 2655, 255);
  // The index is the slot in Option1, not the place on screen. Command3_Click walks slots 1 to 5
  // without a null check, so each of them must be filled here.
  const struct {
    int index;
    const char *caption;
    int left, top, width;
  } options[] = {{1, ".jpg", 240, 1920, 975},
                 {4, ".pdf", 1080, 1920, 855},
                 {5, ".htm", 1920, 1920, 855},
                 {2, ".gif", 240, 2280, 855},
                 {3, ".doc", 240, 2640, 735}};
  for (const auto &o : options) {
    // Buttons with the same parent exclude each other in Qt, so at most one option is checked.
    Option1[o.index] = new QRadioButton(QString::fromLatin1(o.caption), Frame1);
    placeTwips(Option1[o.index], o.left, o.top + Drop, o.width, 255);
  }
  Label2 = new QLabel(QStringLiteral("or type your own"), Frame1);
  placeTwips(Label2, 1440, 2280 + Drop, 1575, 255);
  Text1 = new QLineEdit(Frame1);
  placeTwips(Text1, 1800, 2520 + Drop, 975, 285);
  Command3 = new QPushButton(QStringLiteral("OK"), Frame1);
  placeTwips(Command3, 480, 2940 + Drop, 855, 255);
  Command4 = new QPushButton(QStringLiteral("Cancel"), Frame1);
  placeTwips(Command4, 1680, 2940 + Drop, 975, 255);
  // Hidden explicitly, so showing the window does not bring the frame up with it;
  // AskForMissingExtension does that.
  Frame1->hide();
  buildFolderFace();

  connect(Command3, &QPushButton::clicked, this, [this] { Command3_Click(); });
  connect(Command4, &QPushButton::clicked, this, [this] { Command4_Click(); });
}

void Form4::Form_Load() {
  // Without a primary screen the window stays where the system puts it. The available area leaves
  // out panels and docks.
  if (QScreen *screen = QGuiApplication::primaryScreen()) {
    QRect r = rect();
    r.moveCenter(screen->availableGeometry().center());
    move(r.topLeft());
  }
  platform::moveTwips(Frame1, 60, 120);
}

void Form4::Command3_Click() {
  // An error on the way ends the program, as one while writing or renaming does.
  try {
    platform::RunState &rt = platform::rt();
    const QString name = QFileInfo(rt.EncodedFilePath).fileName();
    QString selected;
    // Stops at the first checked option; with none checked, selected stays empty and the typed
    // text has to supply the extension.
    for (int i = 1; i <= 5 && selected.isEmpty(); ++i)
      if (Option1[i]->isChecked()) selected = Option1[i]->text();
    const QString extension = codec::chosenExtension(selected, Text1->text());
    // The one way out that leaves the window open, so the user can choose and click OK again.
    if (extension.isEmpty()) {
      platform::showMessage(QStringLiteral(
          "   You have not said what type of file to call it. Select an option above or type a 3 letter extension for "
          "what type of file you think it is for me to call it after decoding it."));
      return;
    }
    std::optional<QString> answer = platform::askInput(
        "What would you like to call this file? NOTE: You don't have to type the extension, I will add the " +
            extension + " to the file's name for you.",
        QStringLiteral("Name for the file?"), QStringLiteral("Temporary"));
    // Cancelling and confirming an empty name are treated alike.
    if (!answer || answer->isEmpty()) return platform::endProgram();
    if (!platform::askYesNo(codec::wrapQuestion(name), QString(), true, platform::Icon::Question))
      return platform::endProgram();
    // The extension is added to the answer here: the suggested "Temporary" with ".jpg" becomes
    // "Temporary.jpg".
    if (!codec::wrapBesideAs(rt.EncodedFilePath, *answer + extension)) {
      platform::showMessage(codec::repairNotWrittenMessage(rt.EncodedFilePath));
      return platform::endProgram();
    }
    platform::showMessage("   You can now restart the program and choose the 1" + name +
                          " file to decode instead of the " + name + " file and it should decode for you.");
    platform::endProgram();
  } catch (const platform::ProgramEnded &) {
    // Passed on unchanged, since the handler below would otherwise catch an ending already under
    // way and start a second one.
    throw;
  } catch (...) {
    platform::endProgram();
  }
}

// Cancel ends the whole program, not just this window.
void Form4::Command4_Click() { platform::endProgram(); }

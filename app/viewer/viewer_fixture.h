// A fresh program folder and viewer state for a viewer test, with a folder of generated pictures;
// every viewer window is closed when it goes.
#pragma once

#include "platform/runtime.h"
#include "testsupport/scripted.h"
#include "viewer/frmmdi.h"
#include "viewer/frmopen.h"
#include "viewer/tittwo.h"
#include "viewer/viewer_support.h"

#include <QCoreApplication>
#include <QDir>
#include <QImage>
#include <gtest/gtest.h>

namespace viewer_testing {

// A distinct colour for picture i.
inline QColor pictureColour(int i) { return QColor::fromHsv((i * 15) % 360, 255, 230); }

class ViewerTest : public ::testing::Test {
protected:
  void SetUp() override {
    oldCwd_ = QDir::currentPath();
    platform::RunState &rt = platform::rt();
    rt = platform::RunState{};
    rt.ProgramDir = home.programDir();
    rt.TempDir = rt.ProgramDir + "/temp";
    rt.NewArchivesDir = rt.ProgramDir + "/New ZIP or HTX files";
    rt.CurrentFavoritesList = rt.ProgramDir + "/default.fpl";
    for (const QString &dir : {rt.TempDir, rt.NewArchivesDir}) QDir().mkpath(dir);
    viewer::vs() = viewer::ViewerState{};
  }
  void TearDown() override {
    viewer::CloseViewerFrame();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QDir::setCurrent(oldCwd_);
  }

  // count JPEG pictures named p00.jpg, p01.jpg, ... (picture i filled with pictureColour(i)),
  // in a new folder; returns the folder.
  QString pictureFolder(const QString &name, int count, QSize size = {64, 48}) const {
    const QString folder = home.path() + '/' + name;
    QDir().mkpath(folder);
    for (int i = 0; i < count; ++i) {
      QImage image(size, QImage::Format_RGB32);
      image.fill(pictureColour(i));
      EXPECT_TRUE(image.save(QString("%1/p%2.jpg").arg(folder).arg(i, 2, 10, QChar('0')), nullptr, 95));
    }
    return folder;
  }

  // Opens the viewer and sends the dialog's folder to the strip, as Open with no file selected does.
  tittwo *openFolder(const QString &folder) {
    viewer::OpenPictureViewer();
    frmOpen *dialog = frmOpen::loaded();
    EXPECT_TRUE(dialog);
    if (!dialog) return nullptr;
    EXPECT_TRUE(dialog->Dir1->setPath(folder));
    dialog->File1->clearSelection();
    dialog->Command1_Click();
    return tittwo::loaded();
  }

  // The names in the frame's hidden list of extracted pictures.
  static QStringList frameList() {
    QStringList names;
    if (frmMDI::loaded())
      for (int i = 0; i < frmMDI::instance()->List1->count(); ++i) names << frmMDI::instance()->List1->item(i)->text();
    return names;
  }

  testing_support::TempHome home;

private:
  QString oldCwd_;
};

// Which of the pictures 0..total-1 an image shows, by the colour in its middle (JPEG changes
// it a little); -1 for an empty image or no close colour.
inline int closestPicture(const QImage &image, int total) {
  if (image.isNull()) return -1;
  const QColor c = image.pixelColor(image.width() / 3, image.height() / 2);
  int best = -1, bestDistance = 3 * 40;
  for (int i = 0; i < total; ++i) {
    const QColor w = pictureColour(i);
    const int d = std::abs(c.red() - w.red()) + std::abs(c.green() - w.green()) + std::abs(c.blue() - w.blue());
    if (d < bestDistance) best = i, bestDistance = d;
  }
  return best;
}

} // namespace viewer_testing

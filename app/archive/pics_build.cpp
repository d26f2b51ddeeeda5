#include "archive/pics_build.h"

#include "archive/frmresize.h"
#include "platform/runtime.h"
#include "platform/viewer_calls.h"

namespace archive {

const QString ThumbnailsNotice = QStringLiteral(
    "   This program is now going to load all the pictures on your list to make thumbnails of them. This can "
    "happen very fast and may seem confusing seeing all of them flash by, you may wonder what the heck is going "
    "on. It will load all the pictures on the list one at a time and take snapshots of them resized down to "
    "thumbnail size. They must be loaded and visible while this happens but may flash by quickly as they are "
    "cycled through. This is normal. On XP the colors are not as good as with other versions, but are passable. "
    "You don't need to make thumbnails for the program to show thumbnails when you open the PICS file, so if you "
    "don't like the way the colors come out, try it without checking the make separate thumbnails box. This "
    "other method works fine on XP and thumbs made with older versions of Win. with this program work fine "
    "under XP too. Other picture viewers make their thumbnails themselves, one picture at a time, by a method "
    "that works the same on every version of Windows.");

PicsWriteResult buildPicsFile(const QString &output, const QStringList &paths, const QStringList &names,
                              bool thumbnails) {
  PicsProgress progress{viewer::SetOverallProgress, viewer::SetFileProgress, {}, {}};
  // Once the pictures have passed their checks: frmResize over the screen while the thumbnails are
  // made (they are made while the pictures are copied), the progress panel above it.
  progress.copying = [thumbnails] {
    if (thumbnails) frmResize::instance()->show();
    viewer::ShowProgressPanel(true);
  };
  progress.thumbnail = [count = int(paths.size())](int i, const QString &path, const QByteArray &bmp) {
    if (frmResize *w = frmResize::loaded()) w->showThumbnail(i, count, path, bmp);
    if (i + 1 == count) frmResize::unload();
  };
  const PicsWriteResult result = writePicsFile(output, paths, names, thumbnails, platform::rt().TempDir, progress);
  frmResize::unload();
  viewer::CloseProgressPanel();
  return result;
}

} // namespace archive

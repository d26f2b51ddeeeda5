#include "archive/book_view.h"

#include "archive/reader_rules.h"
#include "platform/settings_file.h"

#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QTextDocument>

namespace archive {

BookView::BookView(QWidget *parent) : QTextBrowser(parent) {}

void BookView::allowBookFiles(const QStringList &files) {
  bookMode_ = true;
  bookFiles_.clear();
  for (const QString &f : files)
    if (const QString real = QFileInfo(f).canonicalFilePath(); !real.isEmpty()) bookFiles_.insert(real);
}

void BookView::allowPageFolders() {
  bookMode_ = false;
  bookFiles_.clear();
}

bool BookView::allows(int type, const QString &realPath) const {
  if (realPath.isEmpty()) return false;
  if (bookMode_) return bookFiles_.contains(realPath);
  // Without a book the reader shows the pages it is sent to; what they use lies beside them.
  if (type == QTextDocument::HtmlResource) return true;
  return !pageFolder_.isEmpty() && realPath.startsWith(pageFolder_ == "/" ? pageFolder_ : pageFolder_ + '/');
}

namespace {

// What a picture that cannot be shown shows: the desktop style's picture of a missing file.
QImage missingPicture() {
  static const QImage picture = [] {
    QImage i(":/qt-project.org/styles/commonstyle/images/file-16.png");
    if (i.isNull()) {
      i = QImage(16, 16, QImage::Format_ARGB32);
      i.fill(Qt::transparent);
    }
    return i;
  }();
  return picture;
}

} // namespace

QVariant BookView::loadResource(int type, const QUrl &name) {
  // Never a null value or a null picture: for either the document would read the file itself,
  // by its name, whatever it is.
  const QVariant missing =
      type == QTextDocument::ImageResource ? QVariant(missingPicture()) : QVariant::fromValue(QByteArray());
  const QUrl url = name.isRelative() ? base_.resolved(name) : name;
  if (!url.isLocalFile()) return missing;
  const QString real = QFileInfo(url.toLocalFile()).canonicalFilePath();
  if (!allows(type, real)) return missing;
  const std::optional<QByteArray> bytes =
      platform::readSmallFile(real, type == QTextDocument::ImageResource ? BookPictureCap : BookPageCap);
  if (!bytes) return missing;
  if (type == QTextDocument::HtmlResource) {
    // What the page names is found beside it, also while the view still shows the page before.
    base_ = url;
    if (!bookMode_) pageFolder_ = QFileInfo(real).absolutePath();
    document()->setDefaultStyleSheet(bodyColourStyleSheet(*bytes));
  }
  if (type == QTextDocument::ImageResource) {
    const QImage picture = QImage::fromData(*bytes);
    return picture.isNull() ? missing : QVariant(picture);
  }
  return *bytes;
}

} // namespace archive

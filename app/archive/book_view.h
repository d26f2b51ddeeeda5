// The page view of the book reader: a text browser that reads only what the book allows, a page
// or a style sheet and a picture each within its cap, and that shows the colours a page's body
// tag gives.
#pragma once

#include <QSet>
#include <QString>
#include <QStringList>
#include <QTextBrowser>
#include <QUrl>

namespace archive {

class BookView : public QTextBrowser {
  Q_OBJECT
public:
  explicit BookView(QWidget *parent = nullptr);

  // A book: its pages read only these files (regular ones, by their real paths).
  void allowBookFiles(const QStringList &files);
  // No book (the size preview): a page reads the files of its own folder and below.
  void allowPageFolders();

  // Anything else, a device, a FIFO, a link out of the book, a file past its cap, is a missing
  // resource. A page loaded brings its body's text and link colours.
  QVariant loadResource(int type, const QUrl &name) override;

private:
  bool allows(int type, const QString &realPath) const;
  bool bookMode_ = false;
  QSet<QString> bookFiles_; // real paths
  QString pageFolder_;      // real path of the folder of the page last loaded (no book)
  QUrl base_;               // the page last loaded, which relative names start from
};

} // namespace archive

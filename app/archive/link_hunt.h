// The link hunt of a new book: the pictures and pages that a web page links to and that lie beside
// it, so that they can go into the book with it.
#pragma once

#include <QString>
#include <QStringList>

namespace archive {

struct PageLinks {
  QStringList images; // link values naming pictures (jpg, jpeg, gif, bmp)
  QStringList pages;  // link values naming pages (htm, html)
};

// The link value an attribute starts at: text is the line after "=", whose first character is the
// opening quote (double or single) or the value's own first character; a quoted value runs to its
// closing quote (or the line's end), an unquoted one to a blank or ">".
QString attributeValue(const QString &afterEquals);

// The file a link value names in the page's folder, or empty when it names none there: its "#" and
// "?" parts are dropped; a scheme ("http:", "file:", "mailto:", ...), an absolute path, a folder
// part and ".." are refused, so only a file lying in the page's own folder is valid.
QString linkedFileName(const QString &value);

// Scans the page (a name ending in "htm" or "tml", in any case) for href attributes with a blank
// before them, img src attributes and background attributes, in every line, and appends to found
// each valid link not listed yet (exact comparison) whose file is readable in the page's folder:
// pictures by their last three characters "peg", "jpg", "gif", "bmp", pages by "htm", "tml", in
// any case. A page that cannot be read adds nothing.
void scanPageForValidLinks(const QString &pagePath, PageLinks &found);

} // namespace archive

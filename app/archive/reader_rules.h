// Rules of the book reader that need no window: the book's stored size and place, its pages and
// their order, page titles, and which page a path is.
#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QUrl>

#include <optional>

namespace archive {

// The reader's size and place in twips.
struct ReaderBox {
  int width = 0;
  int height = 0;
  int top = 0;
  int left = 0;
  bool operator==(const ReaderBox &) const = default;
};

// The reader's own size when it has none given: 9495 x 6960 twips, centred on the screen.
inline constexpr int ReaderDefaultWidth = 9495;
inline constexpr int ReaderDefaultHeight = 6960;
// Smaller than this a stored size is taken as unusable.
inline constexpr int ReaderMinimumWidth = 1500;
inline constexpr int ReaderMinimumHeight = 1000;

// "index.r29": width, height, top and left, read as four items; an item that does not start with
// a number, and a missing item or file, count as 0.
ReaderBox readReaderGeometry(const QString &path);
// The number an item starts with, rounded to a whole number; 0 when it starts with none.
int readerItemValue(const QString &item);

// Keeps the reader on a screen of the given size (twips): a box past the right or bottom edge is
// moved back (a box larger than the screen takes the screen's size at 0), a negative top or left
// becomes 0, and a box too small to use gets the default size centred on the screen.
ReaderBox clampReaderBox(ReaderBox box, int screenWidth, int screenHeight);

// The book's files sorted by name ignoring case, and its pages among them: names whose last three
// characters, lower-cased, are "htm" or "tml".
QStringList sortedBookFiles(QStringList files);
QStringList bookPages(const QStringList &sortedFiles);

// What a page may read, in bytes: a page or a style sheet, and a picture. Every real book fits.
// Book files are read only when they are regular files within these (platform::readSmallFile).
inline constexpr qint64 BookPageCap = qint64(16) << 20;
inline constexpr qint64 BookPictureCap = qint64(64) << 20;

// Why a page cannot be shown, for the user; empty when it can.
QString pageRefusal(const QString &path);

// The style sheet that gives a page the text and link colours of its body tag (its "text" and
// "link" attributes, as browsers honour them); empty when the tag sets neither. Only colours
// reach the sheet.
QString bodyColourStyleSheet(const QByteArray &html);

// A page's title from its first 11 lines: the last line holding "<title>" (any case) gives the
// text after it up to the next "<" (the line's end when none), or, when nothing follows it, the
// whole next line (none after the 11th).
QString pageTitle(const QStringList &lines);
// The same, read from the page file (a missing file has no title).
QString readPageTitle(const QString &path);

// The index of the page that path names, compared with the pages' real names; -1 for none (an
// empty path matches no page).
int pageIndexOf(const QStringList &pages, const QString &path);

// The page a page button goes to from page current of count pages: 1 the first, 2 the previous,
// 3 the next, 4 the last; -1 when it goes nowhere (past either end, a book without pages, and 0,
// which goes back in the history instead).
int pageButtonTarget(int index, int current, int count);

// What a click on a link of a page does.
enum class LinkAction { None, ShowPage, OpenBookFile, OpenOutside };
struct LinkPlan {
  LinkAction action = LinkAction::None;
  QUrl target;
  bool operator==(const LinkPlan &) const = default;
};
// link resolved against the page shown: a page of the book (or, with no book, any local page)
// shows in the reader; another file of the book opens as an entry of the book does, after the
// known-bad list and the risky types; a web or mail address opens with the desktop's program; any
// other local file, and other kinds of address, do nothing.
LinkPlan readerLinkPlan(const QUrl &link, const QUrl &current, const QStringList &bookFiles, const QStringList &pages);

// The files closing the reader deletes: those of files that this run extracted and that lie, by
// their real folders (links resolved), inside one of the scratch folders; nothing else.
QStringList readerFilesToDelete(const QStringList &files, const QStringList &extracted,
                                const QStringList &scratchFolders);

} // namespace archive

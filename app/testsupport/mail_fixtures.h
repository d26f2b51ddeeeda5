// Small encoded mails and posts that tests write, with the bytes they carry.
#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

namespace testing_support {

// n bytes that differ from run to run only by seed (every byte value occurs).
QByteArray sampleBytes(int n, unsigned seed);

// n letters without a line break, blank or comma, in a pattern that shows a lost or doubled run.
QByteArray letterRun(qsizetype n, int salt = 0);

// Base64 of bytes in lines of the given width.
QList<QByteArray> base64Lines(const QByteArray &bytes, int width = 76);
// A uuencoded section "begin 644 name" ... "end", in lines.
QList<QByteArray> uuencodeLines(const QString &name, const QByteArray &bytes);

struct Attachment {
  QString name;
  QByteArray bytes;
};
// A multipart mail with a text part and one Base64 part per attachment, in lines.
QList<QByteArray> mimeMailLines(const QList<Attachment> &attachments, int width = 76);
// A news post carrying one uuencoded file, in lines.
QList<QByteArray> newsPostLines(const Attachment &attachment);

// Lines joined with CR LF, each line followed by suffix first.
QByteArray joinLines(const QList<QByteArray> &lines, const QByteArray &suffix = QByteArray());

} // namespace testing_support

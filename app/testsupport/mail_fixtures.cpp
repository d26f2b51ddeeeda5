/*
 * Builds repeatable payload bytes and lays them out as the lines of a mail or a news post, still
 * without line ends. The two encoders return lists of lines, and the mail and post builders put
 * headers and closing lines around those lists. joinLines comes last and turns a list into the
 * final bytes, so a test can drop, swap or alter single lines before that step. No state is kept:
 * the same arguments give the same output.
 */
#include "testsupport/mail_fixtures.h"

namespace testing_support {

QByteArray sampleBytes(int n, unsigned seed) {
  // The first 256 bytes count from 0 to 255 whatever the seed, so each value occurs once n reaches
  // 256. The seed shows only from index 256 on.
  QByteArray out(n, '\0');
  unsigned x = seed * 2654435761u + 1;
  for (int i = 0; i < n; ++i) {
    x = x * 1103515245u + 12345u;
    // The later bytes take bits 16 to 23 of x, since the lowest bits of such a generator repeat
    // after a few steps.
    out[i] = char(i < 256 ? i : int(x >> 16));
  }
  return out;
}

QByteArray letterRun(qsizetype n, int salt) {
  QByteArray s(n, ' ');
  // 7 and 26 share no factor, so 26 letters in a row all differ before the pattern repeats; salt 0
  // starts A, H, O, V, C. A lost run shows unless its length is a multiple of 26. The salt must
  // not be negative, or the remainder could fall below 'A'.
  for (qsizetype i = 0; i < n; ++i) s[i] = char('A' + (i * 7 + salt) % 26);
  return s;
}

QList<QByteArray> base64Lines(const QByteArray &bytes, int width) {
  // The bytes are encoded as a whole and cut afterwards, so "=" padding can stand only at the very
  // end, even for a width that is no multiple of 4. The width must be above zero for the loop to
  // advance; empty bytes give no lines.
  QByteArray all = bytes.toBase64();
  QList<QByteArray> lines;
  for (qsizetype i = 0; i < all.size(); i += width) lines << all.mid(i, width);
  return lines;
}

QList<QByteArray> uuencodeLines(const QString &name, const QByteArray &bytes) {
  // Zero becomes a backquote instead of a blank, so no line can end in blanks that a transport
  // might strip.
  auto ch = [](int v) { return char(v == 0 ? '`' : v + 32); };
  QList<QByteArray> lines{"begin 644 " + name.toUtf8()};
  for (qsizetype i = 0; i < bytes.size(); i += 45) {
    QByteArray chunk = bytes.mid(i, 45);
    // The length character counts the real bytes before padding: 45 gives 'M', and a last chunk of
    // 2 gives a double quote. A decoder needs it to drop the padding.
    QByteArray line(1, ch(int(chunk.size())));
    QByteArray padded = chunk + QByteArray((3 - chunk.size() % 3) % 3, '\0');
    for (qsizetype j = 0; j < padded.size(); j += 3) {
      int b0 = uchar(padded[j]), b1 = uchar(padded[j + 1]), b2 = uchar(padded[j + 2]);
      // Three bytes become four 6-bit values: "Cat" is 67, 97, 116, which gives 16, 54, 5, 52 and
      // so the characters 0V%T.
      line += ch(b0 >> 2);
      line += ch(((b0 << 4) | (b1 >> 4)) & 63);
      line += ch(((b1 << 2) | (b2 >> 6)) & 63);
      line += ch(b2 & 63);
    }
    lines << line;
  }
  // A line of length zero closes the data before "end".
  lines << "`"
        << "end";
  return lines;
}

QList<QByteArray> mimeMailLines(const QList<Attachment> &attachments, int width) {
  QList<QByteArray> lines{"From: Ann <ann@example.org>",
                          "To: Bob <bob@example.org>",
                          "Subject: files",
                          "MIME-Version: 1.0",
                          "Content-Type: multipart/mixed; boundary=\"=_kestrun_=\"",
                          "",
                          "This is a multi-part message in MIME format.",
                          "",
                          "--=_kestrun_=",
                          "Content-Type: text/plain; charset=us-ascii",
                          "",
                          "Here they are.",
                          ""};
  for (const Attachment &a : attachments) {
    QByteArray name = a.name.toUtf8();
    lines << "--=_kestrun_="
          << "Content-Type: application/octet-stream; name=\"" + name + "\""
          << "Content-Transfer-Encoding: base64"
          << "Content-Disposition: attachment; filename=\"" + name + "\""
          << "";
    lines << base64Lines(a.bytes, width);
    lines << "";
  }
  lines << "--=_kestrun_=--"
        << "";
  return lines;
}

QList<QByteArray> newsPostLines(const Attachment &a) {
  QList<QByteArray> lines{"Path: news.example.org!not-for-mail", "From: poster@example.org",
                          "Newsgroups: alt.binaries.test", "Subject: " + a.name.toUtf8() + " (1/1)", ""};
  lines << uuencodeLines(a.name, a.bytes);
  lines << "";
  return lines;
}

QByteArray joinLines(const QList<QByteArray> &lines, const QByteArray &suffix) {
  QByteArray out;
  for (const QByteArray &l : lines) out += l + suffix + "\r\n";
  return out;
}

} // namespace testing_support

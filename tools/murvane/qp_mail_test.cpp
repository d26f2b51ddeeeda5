// The quoted-printable program: line decoding, header parameters and names as tables, and whole
// mails decoded beside themselves by the program as the guide starts it.
#include "qp_mail.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <sstream>
#include <sys/wait.h>

using namespace murvane;
namespace fs = std::filesystem;

namespace {

// Gives each test its own empty folder and removes it afterwards, so names such as "page.htm" are
// free unless the test itself puts them there.
class Folder : public ::testing::Test {
protected:
  void SetUp() override {
    // mkdtemp writes the final name into its argument, so this has to be a writable array.
    char tmpl[] = "/tmp/murvane-XXXXXX";
    dir = mkdtemp(tmpl);
  }
  void TearDown() override { fs::remove_all(dir); }
  std::string put(const std::string &name, const std::string &bytes) {
    // The unnamed stream is destroyed at the end of the statement, so the bytes are in the file
    // before the mail is decoded.
    std::ofstream(dir / name, std::ios::binary) << bytes;
    return (dir / name).string();
  }
  std::string get(const std::string &name) {
    std::ifstream in(dir / name, std::ios::binary);
    // A missing file gives a marker text, so a comparison can tell it from an empty one.
    if (!in) return "<missing>";
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
  }
  fs::path dir;
};

// Of the two parts only the second is quoted-printable. Its name sits on a continued header line
// and carries a path, its encoding is in mixed case, and its body has trailing blanks, escapes and
// a soft break.
const char *const Mail = "From: a@b\r\n"
                         "Content-Type: multipart/mixed; boundary=\"XX\"\r\n"
                         "\r\n"
                         "preamble\r\n"
                         "--XX\r\n"
                         "Content-Type: text/plain\r\n"
                         "\r\n"
                         "Hello\r\n"
                         "--XX\r\n"
                         "Content-Type: text/html;\r\n"
                         "\tname=\"../../page.htm\"\r\n"
                         "Content-Transfer-Encoding: Quoted-Printable\r\n"
                         "\r\n"
                         "<p>caf=C3=A9 =3D ok</p>   \r\n"
                         "a long line that goes =\r\n"
                         "on\r\n"
                         "--XX--\r\n";

} // namespace

TEST(QuotedPrintable, LinesDecode) {
  const struct {
    const char *in, *out;
    bool soft;
  } cases[] = {
      {"plain", "plain", false},
      {"a=3Db", "a=b", false},
      {"soft=", "soft", true},
      {"trail  \t", "trail", false},
      {"=E9t=E9", "\xe9t\xe9", false},
      {"=e9", "\xe9", false},
      {"bad=ZZ end", "bad=ZZ end", false},
      {"end=4", "end=4", false},
      {"=", "", true},
      {"x=20", "x ", false},
  };
  for (const auto &c : cases) {
    // Starts as the opposite of the expected value, so the check fails if decodeQpLine leaves it
    // unset.
    bool soft = !c.soft;
    EXPECT_EQ(decodeQpLine(c.in, soft), c.out) << c.in;
    EXPECT_EQ(soft, c.soft) << c.in;
  }
}

TEST(QuotedPrintable, HeaderParametersAndNames) {
  EXPECT_EQ(headerParameter("Content-Disposition: attachment; filename=\"my file.txt\"", "filename"), "my file.txt");
  EXPECT_EQ(headerParameter("Content-Type: text/plain; NAME=a.txt; charset=x", "name"), "a.txt");
  // "name" occurs here only as the end of "filename" and must not match.
  EXPECT_EQ(headerParameter("Content-Type: text/plain; filename=a.txt", "name"), "");
  EXPECT_EQ(headerParameter("Content-Disposition: attachment; filename*=utf-8''caf%C3%A9.txt", "filename"),
            "caf\xc3\xa9.txt");
  // The literal with \x01 is split because the "b" would otherwise be read as another hex digit of
  // the escape.
  const struct {
    const char *in, *out;
  } names[] = {{"a.txt", "a.txt"},
               {"../../etc/passwd", "passwd"},
               {"C:\\x\\y.doc", "y.doc"},
               {"..", ""},
               {"dir/", ""},
               {"a\x01"
                "b",
                "ab"},
               {"", ""}};
  for (const auto &n : names) EXPECT_EQ(plainFileName(n.in), n.out) << n.in;
}

TEST_F(Folder, DecodesTheNamedPartBesideTheMailAndNeverReplaces) {
  const std::string mail = put("mail.eml", Mail);
  put("page.htm", "mine");
  const Result r = decodeMail(mail);
  ASSERT_EQ(r.files.size(), 1u);
  EXPECT_EQ(r.files[0].name, "page~1.htm");
  // No line end follows "on": the one in the mail belongs to the boundary after it.
  EXPECT_EQ(get("page~1.htm"), "<p>caf\xc3\xa9 = ok</p>\r\na long line that goes on");
  EXPECT_EQ(get("page.htm"), "mine");
  EXPECT_FALSE(fs::exists(dir.parent_path() / "page.htm"));
}

TEST_F(Folder, AWholeQuotedPrintableBodyWithoutANameTakesTheMailsName) {
  const std::string mail =
      put("note.eml", "Subject: x\nContent-Transfer-Encoding: quoted-printable\n\nl=\nine 1\nline 2\n");
  const Result r = decodeMail(mail);
  ASSERT_EQ(r.files.size(), 1u);
  EXPECT_EQ(r.files[0].name, "note.txt");
  // Bare LF line ends come out as CR LF, and with no boundary in the mail the last one is kept.
  EXPECT_EQ(get("note.txt"), "line 1\r\nline 2\r\n");
  EXPECT_TRUE(decodeMail(put("plain.eml", "Subject: x\n\nhello\n")).files.empty());
  EXPECT_FALSE(decodeMail((dir / "gone.eml").string()).readable);
}

TEST_F(Folder, AnOverlongLineGoesThroughInPieces) {
  std::string body, expected;
  // The body grows to 3145730 bytes on one line. The cut at 3145728 falls right after a "=", as
  // 3145728 leaves 3 when divided by 5, so that "=" must be carried over to meet the "3D" in the
  // last piece.
  for (int i = 0; body.size() < 3u * 1024 * 1024; ++i) {
    body += "ab=3D";
    expected += "ab=";
  }
  put("long.eml", "Content-Transfer-Encoding: quoted-printable\r\nContent-Type: text/plain; name=l.txt\r\n\r\n" + body);
  const Result r = decodeMail((dir / "long.eml").string());
  ASSERT_EQ(r.files.size(), 1u);
  // Comparing inside EXPECT_TRUE keeps a mismatch from printing both megabyte-long strings.
  EXPECT_TRUE(get("l.txt") == expected);
}

TEST_F(Folder, TheProgramTakesThePathAsOneArgument) {
  // Blanks, ";" and "$(x)" mean something to a shell; inside the single quotes below they reach
  // the program as part of one path.
  const std::string mail = put("odd; name $(x).eml", Mail);
  const std::string command = std::string("'") + MURVANE_PROGRAM + "' -q '" + mail + "' > /dev/null";
  // system returns a wait status, from which WEXITSTATUS takes the program's exit code: 0 for the
  // decoded mail, 2 for a path that cannot be opened.
  const int status = std::system(command.c_str());
  EXPECT_EQ(WEXITSTATUS(status), 0);
  EXPECT_EQ(get("page.htm").substr(0, 3), "<p>");
  EXPECT_EQ(WEXITSTATUS(std::system((std::string("'") + MURVANE_PROGRAM + "' -q /nonexistent/x > /dev/null").c_str())),
            2);
}

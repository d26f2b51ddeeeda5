// Attachment names as mail programs write them (values with a charset and %XX escapes, whole or
// in numbered pieces, encoded words, quoted pairs) and parts sent as they stand (7bit, 8bit,
// binary or no encoding), through the program's decode sequence and DecodeFile's own naming.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <deque>
#include <string>
#include <utility>
#include <vector>

#include "brevex32.h"
#include "test_helpers.h"

using namespace brevex_test;

namespace {

// Made by Python's email package, policy default (EmailMessage.add_attachment).
const char kPythonDefaultMail[] = R"(From: ann@example.com
To: bob@example.com
Subject: files
MIME-Version: 1.0
Content-Type: multipart/mixed; boundary="===============1111111111111111111=="

--===============1111111111111111111==
Content-Type: text/plain; charset="utf-8"
Content-Transfer-Encoding: 7bit

See the files.

--===============1111111111111111111==
Content-Type: application/octet-stream
Content-Transfer-Encoding: base64
Content-Disposition: attachment; filename="quarterly report.pdf"
MIME-Version: 1.0

ZmlsZSAw

--===============1111111111111111111==
Content-Type: application/octet-stream
Content-Transfer-Encoding: base64
Content-Disposition: attachment;
 filename*0*=us-ascii''Project_Alpha_Final_Report_Q3_2024_with_appendices_and;
 filename*1*=_figures_v12_approved.docx
MIME-Version: 1.0

ZmlsZSAx

--===============1111111111111111111==
Content-Type: application/octet-stream
Content-Transfer-Encoding: base64
Content-Disposition: attachment;
 filename*=utf-8''R%C3%A9sum%C3%A9%20%E2%80%93%20Jos%C3%A9.pdf
MIME-Version: 1.0

ZmlsZSAy

--===============1111111111111111111==
Content-Type: application/octet-stream
Content-Transfer-Encoding: base64
Content-Disposition: attachment;
 filename*=utf-8''%C3%9Cbersicht%20Pr%C3%BCfung.xlsx
MIME-Version: 1.0

ZmlsZSAz

--===============1111111111111111111==
Content-Type: application/octet-stream
Content-Transfer-Encoding: base64
Content-Disposition: attachment; filename="say \"hi\".txt"
MIME-Version: 1.0

ZmlsZSA0

--===============1111111111111111111==
Content-Type: text/csv; charset="utf-8"
Content-Transfer-Encoding: 7bit
Content-Disposition: attachment; filename="data.csv"
MIME-Version: 1.0

a,b
1,2

--===============1111111111111111111==
Content-Type: text/plain; charset="utf-8"
Content-Transfer-Encoding: base64
Content-Disposition: attachment; filename*=utf-8''gr%C3%BC%C3%9Fe.txt
MIME-Version: 1.0

R3LDvMOfZSBhdXMgS8O2bG4K

--===============1111111111111111111==--
)";

// Made by Python's email package, compat32 (MIMEBase parts, filename=Header(name, "utf-8").encode(),
// and a (charset, language, name) tuple for the last).
const char kPythonCompat32Mail[] = R"(Content-Type: multipart/mixed; boundary="===============2222222222222222222=="
MIME-Version: 1.0
From: ann@example.com
Subject: files

--===============2222222222222222222==
Content-Type: text/plain; charset="us-ascii"
MIME-Version: 1.0
Content-Transfer-Encoding: 7bit

See the files.
--===============2222222222222222222==
Content-Type: application/octet-stream
MIME-Version: 1.0
Content-Transfer-Encoding: base64
Content-Disposition: attachment; filename="=?utf-8?q?quarterly_report=2Epdf?="

ZmlsZSAw

--===============2222222222222222222==
Content-Type: application/octet-stream
MIME-Version: 1.0
Content-Transfer-Encoding: base64
Content-Disposition: attachment; filename="=?utf-8?q?Project=5FAlpha=5FFinal=5FReport=5FQ3=5F2024=5Fwith=5Fappendices?=
 =?utf-8?q?=5Fand=5Ffigures=5Fv12=5Fapproved=2Edocx?="

ZmlsZSAx

--===============2222222222222222222==
Content-Type: application/octet-stream
MIME-Version: 1.0
Content-Transfer-Encoding: base64
Content-Disposition: attachment; filename="=?utf-8?b?UsOpc3Vtw6kg4oCTIEpvc8OpLnBkZg==?="

ZmlsZSAy

--===============2222222222222222222==
Content-Type: application/octet-stream
MIME-Version: 1.0
Content-Transfer-Encoding: base64
Content-Disposition: attachment; filename="=?utf-8?b?w5xiZXJzaWNodCBQcsO8ZnVuZy54bHN4?="

ZmlsZSAz

--===============2222222222222222222==
Content-Type: application/octet-stream
MIME-Version: 1.0
Content-Transfer-Encoding: base64
Content-Disposition: attachment; filename="=?utf-8?b?c2F5ICJoaSIudHh0?="

ZmlsZSA0

--===============2222222222222222222==
Content-Type: text/csv; charset="us-ascii"
MIME-Version: 1.0
Content-Transfer-Encoding: 7bit
Content-Disposition: attachment; filename="=?utf-8?q?=C3=9Cbersicht=2Ecsv?="

a,b
1,2

--===============2222222222222222222==
Content-Type: application/octet-stream
MIME-Version: 1.0
Content-Transfer-Encoding: base64
Content-Disposition: attachment; filename*=iso-8859-1''R%E9sum%E9.pdf

ZmlsZSA1

--===============2222222222222222222==--
)";

// As mutt writes it: TAB-folded parameters, unstarred numbered pieces for a long name, a text
// part without Content-Transfer-Encoding, an 8bit one.
const char kMuttMail[] = R"(Date: Sun, 3 Jan 2027 06:12:40 +0000
From: Ann Example <ann@example.com>
To: bob@example.com
Subject: files
Message-ID: <20270103061240.GA4242@example.com>
MIME-Version: 1.0
Content-Type: multipart/mixed; boundary="FL5UXtIhxfXey3p5"
Content-Disposition: inline
User-Agent: Mutt/2.2.12 (2023-09-09)


--FL5UXtIhxfXey3p5
Content-Type: text/plain; charset=us-ascii
Content-Disposition: inline

See the files.

--FL5UXtIhxfXey3p5
Content-Type: application/pdf
Content-Disposition: attachment;
	filename*=utf-8''R%C3%A9sum%C3%A9%20%E2%80%93%20Jos%C3%A9.pdf
Content-Transfer-Encoding: base64

ZmlsZSAy

--FL5UXtIhxfXey3p5
Content-Type: application/vnd.openxmlformats-officedocument.wordprocessingml.document
Content-Disposition: attachment;
	filename*0="Project_Alpha_Final_Report_Q3_2024_with_appendices_and_figures";
	filename*1="_v12_approved.docx"
Content-Transfer-Encoding: base64

ZmlsZSAx

--FL5UXtIhxfXey3p5
Content-Type: text/csv; charset=us-ascii
Content-Disposition: attachment; filename="data.csv"

a,b
1,2

--FL5UXtIhxfXey3p5
Content-Type: text/plain; charset=utf-8
Content-Disposition: attachment; filename*=utf-8''Gr%C3%BC%C3%9Fe.txt
Content-Transfer-Encoding: 8bit

Grüße aus Köln


--FL5UXtIhxfXey3p5--
)";

// As s-nail writes it: the boundary on a folded line, a preamble, names starred in
// Content-Disposition on a folded line, numbered pieces with "*", an 8bit CSV.
const char kSnailMail[] = R"(Date: Sun, 03 Jan 2027 06:12:40 +0000
From: ann@example.com
To: bob@example.com
Subject: files
Message-ID: <20270103061240.Xa1bC2dE@example.com>
User-Agent: s-nail v14.9.24
MIME-Version: 1.0
Content-Type: multipart/mixed;
 boundary="=-=hV3fO9Ox6JEt5d0GRs0jfYd4Pw8wxl=-="

This is a multi-part message in MIME format.

--=-=hV3fO9Ox6JEt5d0GRs0jfYd4Pw8wxl=-=
Content-Type: text/plain; charset=us-ascii
Content-Transfer-Encoding: 7bit
Content-Disposition: inline

See the files.

--=-=hV3fO9Ox6JEt5d0GRs0jfYd4Pw8wxl=-=
Content-Type: text/csv; charset=utf-8
Content-Transfer-Encoding: 8bit
Content-Disposition: attachment;
 filename*=utf-8''Gr%C3%BC%C3%9Fe.csv

Straße,Grüße
1,2

--=-=hV3fO9Ox6JEt5d0GRs0jfYd4Pw8wxl=-=
Content-Type: application/pdf
Content-Transfer-Encoding: base64
Content-Disposition: attachment;
 filename*0*=utf-8''Project_Alpha_Final_Report_Q3_2024_with_appendices_and_f;
 filename*1*=igures_v12_approved.docx

ZmlsZSAx

--=-=hV3fO9Ox6JEt5d0GRs0jfYd4Pw8wxl=-=
Content-Type: application/x-shellscript
Content-Transfer-Encoding: binary
Content-Disposition: attachment;
 filename="=?utf-8?q?..=2F..=2Frun=2Esh?="

#!/bin/sh
echo hi
--=-=hV3fO9Ox6JEt5d0GRs0jfYd4Pw8wxl=-=--
)";

// Each of the four mails carries this name in two pieces, cut at a different place: after "_and",
// before "_and", after "_figures" and after "_f". All of them must join to this one string, with
// nothing added or lost at the seam.
const std::string kLongName = "Project_Alpha_Final_Report_Q3_2024_with_appendices_and_figures_v12_approved.docx";

// Expects text with bare LF line ends, as the literals above have them; a CR LF already there
// would come out as CR CR LF.
std::string WithCrLf(const std::string &text) {
  std::string out;
  // Both arms are strings because the conditional needs one common type. The assignment binds
  // last, so whichever arm was chosen is appended.
  for (char c : text) out += c == '\n' ? std::string("\r\n") : std::string(1, c);
  return out;
}

// Gives each test a folder of its own with the input as mail.txt. The outputs land beside it, so a
// test can list the whole folder and notice a file too many as well as one that is missing.
class DecodeNames : public ::testing::Test {
protected:
  // The hooks are kept by the library and outlive a test, so they are cleared before and after: a
  // recording hook left in place would go on answering in the next test.
  void SetUp() override { BrevexSetDialogHooks(nullptr, nullptr); }
  void TearDown() override { BrevexSetDialogHooks(nullptr, nullptr); }
  // Gives the full path, the form in which the sequence lists its names and the dialogs show them.
  std::string at(const std::string &name) const { return folder_ / name; }
  void Mail(const std::string &text) { WriteFile(at("mail.txt"), text); }
  // Removes the outputs but keeps the input, so that the same mail can be decoded again into an
  // empty place. Without it the sequence would find its names taken and move on to numbered ones
  // such as data1.csv.
  void Clean() {
    for (const std::string &name : Entries(folder_.path()))
      if (name != "mail.txt") std::remove(at(name).c_str());
  }

  // googletest builds a new fixture object for each test, so no test sees the files of another.
  TempFolder folder_;
};

} // namespace

// Decodes each mail twice, by the sequence and by mode 5, and expects the same files. The tables
// also fix how a decoded name is made fit for a file: the quotes of say "hi".txt become "_",
// giving say _hi_.txt, and ../../run.sh loses its folders and becomes run.sh.
TEST_F(DecodeNames, MailProgramsNamesAndPlainParts) {
  using Files = std::vector<std::pair<std::string, std::string>>; // name, content, in mail order
  // The producer is the label in failure messages. The order of files matters: it is compared with
  // the order in which the sequence lists the names.
  struct Case {
    const char *producer;
    std::string mail;
    Files files;
  } cases[] = {
      {"Python, policy default",
       kPythonDefaultMail,
       {{"quarterly report.pdf", "file 0"},
        {kLongName, "file 1"},
        {"Résumé – José.pdf", "file 2"},
        {"Übersicht Prüfung.xlsx", "file 3"},
        {"say _hi_.txt", "file 4"},
        {"data.csv", "a,b\n1,2\n"},
        {"grüße.txt", "Grüße aus Köln\n"}}},
      {"Python, compat32 with Header",
       kPythonCompat32Mail,
       {{"quarterly report.pdf", "file 0"},
        {kLongName, "file 1"},
        {"Résumé – José.pdf", "file 2"},
        {"Übersicht Prüfung.xlsx", "file 3"},
        {"say _hi_.txt", "file 4"},
        {"Übersicht.csv", "a,b\n1,2\n"},
        {"Résumé.pdf", "file 5"}}},
      {"mutt",
       kMuttMail,
       {{"Résumé – José.pdf", "file 2"},
        {kLongName, "file 1"},
        {"data.csv", "a,b\n1,2\n"},
        {"Grüße.txt", "Grüße aus Köln\n\n"}}},
      {"s-nail",
       kSnailMail,
       {{"Grüße.csv", "Straße,Grüße\n1,2\n"}, {kLongName, "file 1"}, {"run.sh", "#!/bin/sh\necho hi"}}},
      {"s-nail, CR LF",
       WithCrLf(kSnailMail),
       {{"Grüße.csv", "Straße,Grüße\r\n1,2\r\n"}, {kLongName, "file 1"}, {"run.sh", "#!/bin/sh\r\necho hi"}}},
  };
  // The first part of each mail is the letter itself. It has no name, so it is missing from the
  // tables and must leave no file.
  for (const Case &c : cases) {
    Mail(c.mail);
    // want holds full paths to match the listed names, while entries holds bare names to match the
    // folder listing.
    std::vector<std::string> listed, want;
    // The input stays in the folder, so it belongs to the expected entries too.
    std::vector<std::string> entries = {"mail.txt"};
    // The comma joins both appends into the one statement of the loop body.
    for (const auto &f : c.files) want.push_back(at(f.first)), entries.push_back(f.first);
    // The folder comparison goes position by position, while the files stand in mail order. For
    // mutt the sorted bytes give Grüße.txt, Project..., Résumé..., data.csv, mail.txt, capitals
    // before small letters.
    std::sort(entries.begin(), entries.end());
    // The program's sequence: the names listed are those written.
    EXPECT_EQ(DecodeSequence(at("mail.txt"), &listed), 2) << c.producer;
    // Compares the order too: a name in the wrong place would mean that a part's content goes to
    // another part's file.
    EXPECT_EQ(listed, want) << c.producer;
    // Compares the whole folder, so a file made from the nameless letter or under an undecoded
    // name fails here.
    EXPECT_EQ(Entries(folder_.path()), entries) << c.producer;
    // The line end before a boundary line belongs to the boundary. In the mutt mail "1,2" is
    // followed by two line ends and the file keeps one; in run.sh "echo hi" is followed by one and
    // the file ends without any.
    for (const auto &f : c.files) EXPECT_EQ(ReadFile(at(f.first)), f.second) << c.producer << ": " << f.first;
    // The second pass has to start from an empty place: files left by the first one would satisfy
    // the checks below even if mode 5 wrote nothing.
    Clean();
    // DecodeFile naming its outputs from the headers writes the same files.
    EXPECT_EQ(DecodeFile(at("mail.txt").c_str(), "", 5), 2) << c.producer;
    // The same expectations as after the sequence, so the two ways of naming cannot drift apart
    // unnoticed.
    EXPECT_EQ(Entries(folder_.path()), entries) << c.producer;
    for (const auto &f : c.files) EXPECT_EQ(ReadFile(at(f.first)), f.second) << c.producer << ": " << f.first;
    Clean();
  }
}

namespace {

std::vector<std::string> g_shown; // texts of the boxes shown, answered Yes or OK

// A hook gets no context argument, so the texts go to a global that the test clears itself. A box
// with just an OK button gets OK and any other gets Yes, so a run goes through to its end without
// stopping at a question.
int RecordingBox(const char *text, const char *, int buttons) {
  g_shown.push_back(text);
  return buttons == BrevexOk ? BrevexIdOk : BrevexIdYes;
}

} // namespace

// Mode 0 asks before each file. The names in the questions must be the decoded ones, not the
// encoded words that stand in the header.
TEST_F(DecodeNames, AskingModeShowsTheDecodedNames) {
  Mail(kPythonCompat32Mail);
  // The list is global and may hold the boxes of an earlier run in the same process.
  g_shown.clear();
  BrevexSetDialogHooks(RecordingBox, nullptr);
  EXPECT_EQ(DecodeFile(at("mail.txt").c_str(), "", 0), 2);
  std::vector<std::string> asked;
  // A search from the end limited to position 0 tests whether the text starts with the words. It
  // keeps the questions and drops the reports, which start with "File ".
  for (const std::string &text : g_shown)
    if (text.rfind("Decode file ", 0) == 0) asked.push_back(text);
  // Seven questions for the seven named parts, in mail order; the nameless letter at the front
  // asks nothing.
  EXPECT_EQ(asked, (std::vector<std::string>{
                       "Decode file " + at("quarterly report.pdf") + "?", "Decode file " + at(kLongName) + "?",
                       "Decode file " + at("Résumé – José.pdf") + "?",
                       "Decode file " + at("Übersicht Prüfung.xlsx") + "?", "Decode file " + at("say _hi_.txt") + "?",
                       "Decode file " + at("Übersicht.csv") + "?", "Decode file " + at("Résumé.pdf") + "?"}));
  // The report on the last part comes after its question, so it is the last box of the run.
  EXPECT_EQ(g_shown.back(), "File " + at("Résumé.pdf") + " was decoded");
  // The CSV was sent as 7bit text: such a part is asked about and written in this mode like the
  // Base64 ones.
  EXPECT_EQ(ReadFile(at("Übersicht.csv")), "a,b\n1,2\n");
}

// Covers parts whose body is the file itself, alone and mixed with encoded ones. Each case runs in
// mode 1 through the sequence and in mode 5, and both must leave the same folder.
TEST_F(DecodeNames, PartsSentAsTheyStand) {
  // Wraps the parts in a multipart mail with the boundary "zz" and a nameless letter in front.
  // Each part brings its own "--zz" line and ends with a line end, which the next boundary takes:
  // a body of echo "1" with three line ends becomes a file with two.
  auto mail = [](const std::string &parts) {
    return "MIME-Version: 1.0\nContent-Type: multipart/mixed; boundary=\"zz\"\n\n--zz\n"
           "Content-Type: text/plain\n\nHello.\n\n" +
           parts + "--zz--\n";
  };
  // Decodes to "file 0". It has no boundary line of its own, so the cases put "--zz" in front of
  // it.
  const std::string b64 = "Content-Type: application/octet-stream; name=\"a.bin\"\n"
                          "Content-Transfer-Encoding: base64\n\nZmlsZSAw\n\n";
  struct Case {
    const char *what;
    std::string mail;
    // Just zero or not zero is checked below, so the 1 and the 2 in the table both stand for
    // "something was decoded".
    int result;
    // An empty list means that nothing but mail.txt may be in the folder afterwards.
    std::vector<std::pair<std::string, std::string>> files;
  } cases[] = {
      {"the only attachment, binary",
       mail("--zz\nContent-Type: application/x-sh; name=\"x.sh\"\n"
            "Content-Transfer-Encoding: binary\n\necho \"1\"\n\n\n"),
       2,
       {{"x.sh", "echo \"1\"\n\n"}}},
      {"an empty body",
       mail("--zz\nContent-Disposition: attachment; filename=\"empty.txt\"\n\n\n"),
       2,
       {{"empty.txt", ""}}},
      {"before and after an encoded part",
       mail("--zz\nContent-Type: text/plain; name=\"one.txt\"\n\nfirst\n\n--zz\n" + b64 +
            "--zz\nContent-Type: text/plain; name=\"two.txt\"\nContent-Transfer-Encoding: 8bit\n\nsecond\n\n"),
       2,
       {{"one.txt", "first\n"}, {"a.bin", "file 0"}, {"two.txt", "second\n"}}},
      // Its lines are its own: names, Base64 and boundaries of other mails in them change nothing.
      {"lines that look like headers and data",
       mail("--zz\nContent-Type: text/plain; name=\"fwd.txt\"\nContent-Transfer-Encoding: 7bit\n\n"
            "Content-Type: image/gif; name=\"inner.gif\"\nContent-Transfer-Encoding: base64\n\n"
            "R0lGODlhAQABAIAAAAAAAP///yH5BAEAAAAALAAAAAABAAEAAAIBRAA7\n--zz2\n\n"),
       2,
       {{"fwd.txt", "Content-Type: image/gif; name=\"inner.gif\"\nContent-Transfer-Encoding: base64\n\n"
                    "R0lGODlhAQABAIAAAAAAAP///yH5BAEAAAAALAAAAAABAAEAAAIBRAA7\n--zz2\n"}}},
      // A uuencoded file in such a part is decoded as before.
      {"a uuencoded file in it",
       mail("--zz\nContent-Type: application/octet-stream; name=\"u.bin\"\nContent-Transfer-Encoding: 7bit\n\n"
            "begin 644 u.bin\n&9FEL92`P\n`\nend\n\n"),
       1,
       {{"u.bin", "file 0"}}},
      // Base64 sent without saying so decodes as before.
      {"Base64 without an encoding line",
       mail("--zz\n" + b64 +
            "--zz\nContent-Type: image/gif; name=\"g.gif\"\n\n"
            "R0lGODlhAQABAIAAAAAAAP///yH5BAEAAAAALAAAAAABAAEAAAIBRAA7\n\n"),
       2,
       {{"a.bin", "file 0"},
        {"g.gif", std::string("GIF89a\1\0\1\0\x80\0\0\0\0\0\xff\xff\xff!\xf9\4\1\0\0\0\0,"
                              "\0\0\0\0\1\0\1\0\0\2\1D\0;",
                              42)}}},
      // Quoted-printable goes on to its own program; so does a nameless part.
      {"quoted-printable",
       mail("--zz\nContent-Type: text/plain; name=\"q.txt\"\n"
            "Content-Transfer-Encoding: quoted-printable\n\ncaf=C3=A9\n\n"),
       0,
       {}},
      {"no name", mail("--zz\nContent-Type: text/csv\nContent-Transfer-Encoding: 7bit\n\na,b\n\n"), 0, {}},
      // Data without a name after such a part is no part of its file.
      {"nameless data after it",
       mail("--zz\nContent-Type: text/plain; name=\"t.txt\"\n\ntext\n\n--zz\nContent-Type: image/gif\n"
            "Content-Transfer-Encoding: base64\n\nR0lGODlhAQABAIAAAAAAAP///yH5BAEAAAAALAAAAAABAAEAAAIBRAA7\n\n"),
       2,
       {{"t.txt", "text\n"}}},
  };
  for (const Case &c : cases) {
    Mail(c.mail);
    // Mode 1 gets its names from the sequence and mode 5 takes them from the headers; the file
    // expectations are shared.
    for (int mode : {1, 5}) {
      std::vector<std::string> listed;
      const int r = mode == 1 ? DecodeSequence(at("mail.txt"), &listed) : DecodeFile(at("mail.txt").c_str(), "", 5);
      // A part left to another program must give 0, since the caller would otherwise take the mail
      // for decoded.
      if (c.result == 0) EXPECT_EQ(r, 0) << c.what;
      else EXPECT_NE(r, 0) << c.what;
      // Built anew for each mode, starting with the input, because the loop below appends to it.
      std::vector<std::string> entries = {"mail.txt"};
      for (const auto &f : c.files) {
        entries.push_back(f.first);
        // For the empty body the expected content is "", which the folder comparison below
        // completes by asking that the file is there.
        EXPECT_EQ(ReadFile(at(f.first)), f.second) << c.what << ": " << f.first;
      }
      std::sort(entries.begin(), entries.end());
      // Catches files too many: an inner.gif from the forwarded lines, or a file for the nameless
      // image.
      EXPECT_EQ(Entries(folder_.path()), entries) << c.what << " mode " << mode;
      // Stands inside the mode loop, so that mode 5 does not find the files that mode 1 wrote.
      Clean();
    }
  }

  // After Base64 ended by a boundary line too short for a group (mpack's boundary "-").
  Mail("MIME-Version: 1.0\nContent-Type: multipart/mixed; boundary=\"-\"\n\n---\n"
       "Content-Type: application/octet-stream; name=\"a.bin\"\nContent-Transfer-Encoding: base64\n\nZmlsZSAw\n\n"
       "---\nContent-Type: text/plain; name=\"notes.txt\"\n\nnotes\n\n-----\n");
  // The delimiter line is "---", three characters where a Base64 group has four. It must still end
  // the data and open the next part, or notes.txt would be lost.
  EXPECT_EQ(DecodeFile(at("mail.txt").c_str(), "", 5), 2);
  EXPECT_EQ(ReadFile(at("a.bin")), "file 0");
  EXPECT_EQ(ReadFile(at("notes.txt")), "notes\n");
  Clean();

  // A file of that name already there keeps its content: the part takes the next free name.
  Mail(mail("--zz\nContent-Disposition: attachment; filename=\"data.csv\"\n\na,b\n\n"));
  // Written before the sequence runs, so the name is already taken when the unique names are
  // chosen.
  WriteFile(at("data.csv"), "mine");
  std::vector<std::string> listed;
  EXPECT_EQ(DecodeSequence(at("mail.txt"), &listed), 2);
  // The number goes before the extension: data.csv is taken, so data1.csv is next. The list shows
  // the changed name, the one under which the file is written.
  EXPECT_EQ(listed, std::vector<std::string>{at("data1.csv")});
  EXPECT_EQ(ReadFile(at("data.csv")), "mine");
  EXPECT_EQ(ReadFile(at("data1.csv")), "a,b\n");
}

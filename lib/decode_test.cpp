/*
 * Writes mails into a temporary folder, decodes them through the library's exports, and compares
 * the result, the files and the dialogs with what is expected. Two scripted hooks answer the
 * dialogs from the queues g_boxes and g_saveAs, which a test fills before it decodes; an entry
 * left over at the end fails the test. Decoding goes either straight through DecodeFile in a
 * chosen mode or through the sequence of name scan, unique names and mode 1. The input lies one
 * level down, in "in", so a file written a level too high is noticed.
 */
#include "decode.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <csignal>
#include <cstring>
#include <deque>

#include "brevex32.h"
#include "peer_tools_test.h"
#include "test_helpers.h"

using namespace brevex_test;

namespace {

// Answers the library's dialogs in order; a dialog that was not expected fails the test.
struct Expected {
  // Compared as a whole, so blanks and spelling in the library's texts count.
  std::string text;
  int buttons;
  // What the hook hands back to the library, as if the user had pressed that button.
  int answer;
};
std::deque<Expected> g_boxes;
std::deque<std::string> g_saveAs; // chosen paths; "" cancels

// Each box takes one entry from the front, so the script also fixes the order of the dialogs. With
// the script used up it answers Cancel, which at the decode question ends the call.
int ScriptedBox(const char *text, const char *title, int buttons) {
  EXPECT_STREQ(title, "Brevex");
  if (g_boxes.empty()) {
    ADD_FAILURE() << "unexpected box: " << text;
    return BrevexIdCancel;
  }
  // Copied before the pop, since front() is a reference into the queue.
  Expected e = g_boxes.front();
  g_boxes.pop_front();
  EXPECT_EQ(text, e.text);
  EXPECT_EQ(buttons, e.buttons) << text;
  return e.answer;
}

// Gives 1 with the chosen path in buffer, or 0 for a cancelled dialog.
int ScriptedSaveAs(char *buffer, int size, const char *) {
  if (g_saveAs.empty()) {
    ADD_FAILURE() << "unexpected Save As: " << buffer;
    return 0;
  }
  std::string chosen = g_saveAs.front();
  g_saveAs.pop_front();
  // The path needs room for its closing NUL: with a size of 256 a path of 255 characters fits and
  // one of 256 counts as cancelled.
  if (chosen.empty() || static_cast<int>(chosen.size()) >= size) return 0;
  std::memcpy(buffer, chosen.c_str(), chosen.size() + 1);
  return 1;
}

class Decode : public ::testing::Test {
protected:
  void SetUp() override {
    // The queues are global, so entries left by a failed test have to go before this one starts.
    g_boxes.clear();
    g_saveAs.clear();
    BrevexSetDialogHooks(ScriptedBox, ScriptedSaveAs);
    in_ = root_ / "in";
    mkdir(in_.c_str(), 0755);
  }
  void TearDown() override {
    // An entry still in the queue is a dialog the test expected and the library never showed.
    EXPECT_TRUE(g_boxes.empty()) << "boxes not shown: " << g_boxes.size();
    EXPECT_TRUE(g_saveAs.empty());
    BrevexSetDialogHooks(nullptr, nullptr);
    // Nothing is ever written beside the input's folder.
    EXPECT_EQ(Entries(root_.path()), std::vector<std::string>{"in"});
  }

  // Outputs are expected here too, because the library names them into the folder of its input.
  std::string at(const std::string &name) const { return in_ + "/" + name; }

  // The program's sequence: find the names, make each unique, decode silently with them.
  int Sequence(std::vector<std::string> *names = nullptr) { return brevex_test::DecodeSequence(at("mail.txt"), names); }

  // Replaces the input but leaves earlier outputs in place, which several tests build on.
  void Mail(const std::string &text) { WriteFile(at("mail.txt"), text); }
  // Names matter in mode 1, where they are a list joined by ";". Modes that take the names from
  // the headers run with the empty default.
  int Run(int mode, const std::string &names = "") { return DecodeFile(at("mail.txt").c_str(), names.c_str(), mode); }

  TempFolder root_;
  std::string in_;
};

const std::string kBoundary = "----=_NextPart_000_0012_01C2A9B3.4F6E2A40";

// The headers must end with a line end of their own, since just the blank line is added here. The
// last CR LF belongs to the boundary that follows, so "Read me first.\r\n" keeps its own line end
// when decoded.
std::string Part(const std::string &headers, const std::string &body) {
  return "--" + kBoundary + "\r\n" + headers + "\r\n" + body + "\r\n";
}

// Takes the joined results of Part. A nameless letter goes in front, so each test that uses this
// also checks that such a part takes no name and leaves no file.
std::string MultipartMail(const std::string &parts) {
  return "From: \"Ann\" <ann@example.com>\r\nTo: bob@example.com\r\nSubject: files\r\n"
         "MIME-Version: 1.0\r\nContent-Type: multipart/mixed;\r\n\tboundary=\"" +
         kBoundary + "\"\r\n\r\nThis is a multi-part message in MIME format.\r\n\r\n" +
         Part("Content-Type: text/plain;\r\n\tcharset=\"iso-8859-1\"\r\n"
              "Content-Transfer-Encoding: 7bit\r\n",
              "Here are the files.\r\n") +
         parts + "--" + kBoundary + "--\r\n\r\n";
}

} // namespace

// Three ways to name a part: in both headers, with a Windows path in both, and in Content-Type
// alone.
TEST_F(Decode, MultipartMailWithBase64Attachments) {
  const std::string photo = SomeBytes(10000, 7), report = SomeBytes(4097, 8), tiny = SomeBytes(16);
  Mail(MultipartMail(
      Part("Content-Type: image/jpeg;\r\n\tname=\"photo.jpg\"\r\nContent-Transfer-Encoding: base64\r\n"
           "Content-Disposition: attachment;\r\n\tfilename=\"photo.jpg\"\r\n",
           Base64Lines(photo)) +
      Part("Content-Type: application/pdf; name=C:\\Docs\\report.pdf\r\n"
           "Content-Transfer-Encoding: base64\r\n"
           "Content-Disposition: attachment; filename=\"C:\\Docs\\report.pdf\"\r\n",
           Base64Lines(report)) +
      Part("Content-Type: text/plain; name=\"t.txt\"\r\nContent-Transfer-Encoding: base64\r\n", Base64Lines(tiny))));
  std::vector<std::string> names;
  EXPECT_EQ(Sequence(&names), 2);
  // photo.jpg stands in two headers of its part and is listed once; C:\Docs\report.pdf is cut to
  // its last piece.
  EXPECT_EQ(names, (std::vector<std::string>{at("photo.jpg"), at("report.pdf"), at("t.txt")}));
  EXPECT_TRUE(Same(ReadFile(at("photo.jpg")), photo));
  EXPECT_TRUE(Same(ReadFile(at("report.pdf")), report));
  EXPECT_TRUE(Same(ReadFile(at("t.txt")), tiny));
}

// Mode 1 matches names to parts by position. A named part that yields no file still has to use up
// its name, or the sheet would be written as page.htm.
TEST_F(Decode, NamedPartsWithoutEncodedDataKeepTheNamesInStep) {
  // Already there before the scan, so the image has to become photo1.jpg.
  WriteFile(at("photo.jpg"), "an older photo");
  const std::string photo = SomeBytes(3000, 5), sheet = SomeBytes(2000, 6);
  Mail(MultipartMail(
      Part("Content-Type: text/plain; name=\"readme.txt\"\r\nContent-Transfer-Encoding: 7bit\r\n"
           "Content-Disposition: attachment; filename=\"readme.txt\"\r\n",
           "Read me first.\r\n") +
      Part("Content-Type: image/jpeg; name=\"photo.jpg\"\r\nContent-Transfer-Encoding: base64\r\n",
           Base64Lines(photo)) +
      Part("Content-Type: text/html; name=\"page.htm\"\r\nContent-Transfer-Encoding: quoted-printable\r\n",
           "<p>a page</p>\r\n") +
      Part("Content-Type: application/vnd.ms-excel; name=\"sheet.xls\"\r\n"
           "Content-Transfer-Encoding: base64\r\n",
           Base64Lines(sheet))));
  std::vector<std::string> names;
  EXPECT_EQ(Sequence(&names), 2);
  // page.htm is listed although no file comes of it: it holds the place between the photo and the
  // sheet.
  EXPECT_EQ(names, (std::vector<std::string>{at("readme.txt"), at("photo1.jpg"), at("page.htm"), at("sheet.xls")}));
  EXPECT_TRUE(Same(ReadFile(at("photo1.jpg")), photo));
  EXPECT_TRUE(Same(ReadFile(at("sheet.xls")), sheet));
  EXPECT_EQ(ReadFile(at("photo.jpg")), "an older photo");
  // A part sent as it stands is its own content; quoted-printable is left to its own program.
  EXPECT_EQ(ReadFile(at("readme.txt")), "Read me first.\r\n");
  EXPECT_FALSE(Exists(at("page.htm")));
}

// The mail has text before and after the section, including a signature, and none of it may reach
// the file.
TEST_F(Decode, UuencodeAsTheClassicToolWritesIt) {
  const std::string data = SomeBytes(5000, 3);
  // A "`" line before "end", and the older blank line.
  Mail("Subject: the file\n\n" + Uuencoded("data.bin", data) + "\n-- \nsig\n");
  EXPECT_EQ(Sequence(), 1);
  EXPECT_TRUE(Same(ReadFile(at("data.bin")), data));

  std::string blank = Uuencoded("old.bin", data);
  // Takes away just the "`" before the line end, which leaves an empty line ahead of "end".
  blank.replace(blank.rfind("`\nend"), 1, "");
  Mail(blank);
  EXPECT_EQ(Sequence(), 1);
  EXPECT_TRUE(Same(ReadFile(at("old.bin")), data));
}

TEST_F(Decode, SmallUuencodedFiles) {
  // 1, 10 and 13 leave one byte over a whole group, 2 leaves two, and 3, 12 and 45 leave none. 12
  // bytes make a line of 1 + 16 = 17 characters, below the limit of IsDataLine, and 13 make 1 + 20
  // = 21, just above it; 45 fills a line.
  for (size_t size : {1u, 2u, 3u, 10u, 12u, 13u, 45u}) {
    // The seed changes with the size, so a file left from the pass before cannot match.
    const std::string data = SomeBytes(size, static_cast<unsigned>(size + 1));
    Mail("Subject: small\n\n" + Uuencoded("small.bin", data) + "\nThanks\n");
    EXPECT_EQ(Run(5), 1) << size;
    EXPECT_TRUE(Same(ReadFile(at("small.bin")), data)) << size;
  }
}

TEST_F(Decode, UuencodeFromSharutils) {
  REQUIRE_PROGRAM("uuencode");
  const std::string data = SomeBytes(20000, 11);
  WriteFile(at("src"), data);
  // The last argument is the name that uuencode puts in the begin line, so the same data goes out
  // under two names.
  ASSERT_EQ(RunProgram({"uuencode", "src", "peer.bin"}, in_, {}, at("first.txt")), 0);
  ASSERT_EQ(RunProgram({"uuencode", "src", "second.bin"}, in_, {}, at("second.txt")), 0);
  Mail(ReadFile(at("first.txt")) + ReadFile(at("second.txt")));
  // Can go once Mail has read them; the folder then holds just the input when the names are
  // chosen.
  for (const char *scratch : {"src", "first.txt", "second.txt"}) ASSERT_EQ(unlink(at(scratch).c_str()), 0);
  std::vector<std::string> names;
  EXPECT_EQ(Sequence(&names), 1);
  EXPECT_EQ(names, (std::vector<std::string>{at("peer.bin"), at("second.bin")}));
  EXPECT_TRUE(Same(ReadFile(at("peer.bin")), data));
  EXPECT_TRUE(Same(ReadFile(at("second.bin")), data));
}

TEST_F(Decode, XxencodeGivesKind4) {
  const std::string data = SomeBytes(3001, 5);
  // The begin line is the same as uuencode's; the different alphabet of the body is what makes the
  // result 4 instead of 1.
  Mail("Some text\r\n" + Uuencoded("x.bin", data, XxAlphabet()));
  EXPECT_EQ(Sequence(), 4);
  EXPECT_TRUE(Same(ReadFile(at("x.bin")), data));
}

TEST_F(Decode, TableSectionWithItsOwnAlphabet) {
  // A shuffled alphabet: the section decodes only through its own table.
  std::string alphabet = XxAlphabet();
  // Reversed, a character of value v now stands for 63 - v. As 63 is odd, no character keeps its
  // value, so decoding with the xxencode table would give wrong bytes throughout.
  std::reverse(alphabet.begin(), alphabet.end());
  const std::string data = SomeBytes(2000, 9);
  // The section is the word "table", the 64 characters on two lines of 32, and then an ordinary
  // begin section, which still counts as kind 1.
  Mail("table\n" + alphabet.substr(0, 32) + "\n" + alphabet.substr(32) + "\n" + Uuencoded("own.bin", data, alphabet));
  std::vector<std::string> names;
  EXPECT_EQ(Sequence(&names), 1);
  EXPECT_EQ(names, std::vector<std::string>{at("own.bin")});
  EXPECT_TRUE(Same(ReadFile(at("own.bin")), data));
}

TEST_F(Decode, SeveralAttachmentsEachToItsOwnUniqueName) {
  // Both a.txt and a1.txt are taken, so the first free name is a2.txt.
  WriteFile(at("a.txt"), "old a");
  WriteFile(at("a1.txt"), "old a1");
  const std::string a = SomeBytes(100, 1), b = SomeBytes(200, 2), c = SomeBytes(300, 3);
  Mail(MultipartMail(
      Part("Content-Type: text/plain; name=\"a.txt\"\r\nContent-Transfer-Encoding: base64\r\n", Base64Lines(a)) +
      Part("Content-Type: application/octet-stream; name=\"b.bin\"\r\n"
           "Content-Transfer-Encoding: base64\r\n",
           Base64Lines(b)) +
      Part("Content-Type: text/plain; name=\"c.txt\"\r\nContent-Transfer-Encoding: base64\r\n", Base64Lines(c))));
  std::vector<std::string> names;
  EXPECT_EQ(Sequence(&names), 2);
  EXPECT_EQ(names, (std::vector<std::string>{at("a2.txt"), at("b.bin"), at("c.txt")}));
  // The older files must keep their content, and the changed first name must not shift the two
  // that follow.
  EXPECT_EQ(ReadFile(at("a.txt")), "old a");
  EXPECT_EQ(ReadFile(at("a1.txt")), "old a1");
  EXPECT_TRUE(Same(ReadFile(at("a2.txt")), a));
  EXPECT_TRUE(Same(ReadFile(at("b.bin")), b));
  EXPECT_TRUE(Same(ReadFile(at("c.txt")), c));
}

TEST_F(Decode, SplitPostIsJoinedIntoTheFirstPiecesOutput) {
  // 40 full lines of 45 bytes each, cut in the middle below.
  const std::string data = SomeBytes(45 * 40, 4);
  std::string body = UuBody(data);
  size_t half = 0;
  for (int i = 0; i < 20; ++i) half = body.find('\n', half) + 1;
  // The second half has no begin line of its own. The news headers between the halves must be
  // skipped and the data taken up again in the same file.
  Mail("Subject: big.bin (1/2)\n\nbegin 644 big.bin\n" + body.substr(0, half) +
       "\nPath: news.example.com!not-for-mail\nFrom: poster@example.com\n"
       "Subject: big.bin (2/2)\n\n" +
       body.substr(half) + "end\n");
  std::vector<std::string> names;
  EXPECT_EQ(Sequence(&names), 1);
  // The second subject line repeats the name but must not add an entry to the list.
  EXPECT_EQ(names, std::vector<std::string>{at("big.bin")});
  EXPECT_TRUE(Same(ReadFile(at("big.bin")), data));
}

TEST_F(Decode, Base64LinesLongerThanAPieceDecodeWhole) {
  // The lengths are multiples of 4, so no group is split by a line end. They lie around 512 and
  // far above it; at 100000 the whole body, 93336 characters, is one line.
  for (size_t lineLength : {508u, 512u, 516u, 1000u, 1024u, 4000u, 100000u}) {
    // The remainders 0, 1 and 2 all occur among the lengths, so bodies with no, one and two "="
    // are covered.
    const std::string data = SomeBytes(70000 + lineLength % 3, static_cast<unsigned>(lineLength));
    Mail("Content-Type: application/octet-stream; name=\"long.bin\"\r\n"
         "Content-Transfer-Encoding: base64\r\n\r\n" +
         Base64Lines(data, lineLength) + "\r\n");
    EXPECT_EQ(Run(5), 2) << lineLength;
    EXPECT_TRUE(Same(ReadFile(at("long.bin")), data)) << lineLength;
  }
}

TEST_F(Decode, FilesBackToBackWithoutABlankLine) {
  const std::string a = SomeBytes(500, 1), b = SomeBytes(600, 2);
  // The begin line of the second file comes straight after the "end" of the first.
  Mail(Uuencoded("a.bin", a) + Uuencoded("b.bin", b));
  std::vector<std::string> names;
  EXPECT_EQ(Sequence(&names), 1);
  EXPECT_EQ(names, (std::vector<std::string>{at("a.bin"), at("b.bin")}));
  EXPECT_TRUE(Same(ReadFile(at("a.bin")), a));
  EXPECT_TRUE(Same(ReadFile(at("b.bin")), b));
}

TEST_F(Decode, SilentModeTakesTheCallersNamesInTurn) {
  const std::string a = SomeBytes(90, 1), b = SomeBytes(91, 2);
  Mail(Uuencoded("a.bin", a) + "\n" + Uuencoded("b.bin", b));
  EXPECT_EQ(Run(1, at("first") + ";" + at("second")), 1);
  EXPECT_TRUE(Same(ReadFile(at("first")), a));
  EXPECT_TRUE(Same(ReadFile(at("second")), b));
  // Has to be checked here, before the mode 5 run below creates a.bin.
  EXPECT_FALSE(Exists(at("a.bin")));

  // One name for two sections: the second replaces the first.
  EXPECT_EQ(Run(1, at("one")), 1);
  EXPECT_TRUE(Same(ReadFile(at("one")), b));

  // Any other mode names the outputs from the headers.
  EXPECT_EQ(Run(5, at("ignored")), 1);
  EXPECT_TRUE(Same(ReadFile(at("a.bin")), a));
  EXPECT_TRUE(Same(ReadFile(at("b.bin")), b));
  EXPECT_FALSE(Exists(at("ignored")));
}

TEST_F(Decode, SilentModeOverwritesAReadOnlyFile) {
  WriteFile(at("ro.bin"), "old");
  // Makes the old file read-only for everyone, so opening it for writing is refused to an ordinary
  // user.
  chmod(at("ro.bin").c_str(), 0444);
  Mail(Uuencoded("ro.bin", "the new contents of ro.bin"));
  EXPECT_EQ(Run(1, at("ro.bin")), 1);
  EXPECT_EQ(ReadFile(at("ro.bin")), "the new contents of ro.bin");
  struct stat st;
  ASSERT_EQ(stat(at("ro.bin").c_str(), &st), 0);
  // The owner can write again: the result does not take over the 0444 of the file it replaced.
  EXPECT_TRUE(st.st_mode & S_IWUSR);
  EXPECT_FALSE(st.st_mode & 0111) << "decoded files are never executable";
}

TEST_F(Decode, AnOutputThatCannotBeCreatedIsSkipped) {
  const std::string a = SomeBytes(90, 1), b = SomeBytes(91, 2);
  Mail(Uuencoded("a.bin", a) + "\n" + Uuencoded("b.bin", b));
  // A folder by that name cannot be opened as an output file.
  mkdir(at("folder").c_str(), 0755);
  // The failed first output still uses up its name, so b goes to the second name and not to the
  // first.
  EXPECT_EQ(Run(1, at("no/such/dir/a") + ";" + at("b")), 1);
  EXPECT_TRUE(Same(ReadFile(at("b")), b));
  // Nothing could be written at all: the result is 0.
  EXPECT_EQ(Run(1, at("folder")), 0);
  EXPECT_EQ(Run(1, at("no/dir/x")), 0);
  // Also shows that no missing folder was made and no partial file left behind.
  EXPECT_EQ(Entries(in_), (std::vector<std::string>{"b", "folder", "mail.txt"}));
}

TEST_F(Decode, AFailedWriteIsNotReportedAsDecoded) {
  // Files may not grow past 64 KiB, as on a disk that fills up.
  const std::string big = SomeBytes(300000, 3), small = SomeBytes(100, 4);
  struct rlimit before;
  ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &before), 0);
  // The limit holds for the whole process, so it is set just around the run and put back after it;
  // the test's own files are written without it.
  auto withSmallLimit = [&](auto run) {
    struct rlimit limit = before;
    // Lowers the soft limit alone. The hard one stays, which is what allows raising it again.
    // 65536 lies between the 300000 bytes of the big file and the 100 of the small one.
    limit.rlim_cur = 64 * 1024;
    // By default this signal ends the process; ignored, it lets the write fail with an error that
    // the library can report.
    signal(SIGXFSZ, SIG_IGN);
    EXPECT_EQ(setrlimit(RLIMIT_FSIZE, &limit), 0);
    run();
    EXPECT_EQ(setrlimit(RLIMIT_FSIZE, &before), 0);
  };
  Mail(Uuencoded("big.bin", big) + "\n" + Uuencoded("small.bin", small));
  const Expected failed{"File " + at("big.bin") + " could not be decoded: writing it failed", BrevexOk, BrevexIdOk};
  // The failure is reported in place of "was decoded", and the run goes on to the next section.
  g_boxes = {{"Decode file " + at("big.bin") + "?", BrevexYesNoCancel, BrevexIdYes},
             failed,
             {"Decode file " + at("small.bin") + "?", BrevexYesNoCancel, BrevexIdYes},
             {"File " + at("small.bin") + " was decoded", BrevexOk, BrevexIdOk}};
  // The second section succeeded, so the result is its kind and not 0.
  withSmallLimit([&] { EXPECT_EQ(Run(0), 1); });
  EXPECT_TRUE(Same(ReadFile(at("small.bin")), small));
  EXPECT_FALSE(Exists(at("big.bin"))) << "the partial output is removed";

  // A file the output was to replace stays as it was.
  Mail(Uuencoded("big.bin", big));
  WriteFile(at("big.bin"), "the user's file");
  g_boxes = {failed}; // silent mode too
  // With no other section in the mail nothing was decoded, and the result is 0.
  withSmallLimit([&] { EXPECT_EQ(Run(1, at("big.bin")), 0); });
  EXPECT_EQ(ReadFile(at("big.bin")), "the user's file");
  // Nothing but the expected files: a partial output under a temporary name would show here.
  // small.bin is from the first half.
  EXPECT_EQ(Entries(in_), (std::vector<std::string>{"big.bin", "mail.txt", "small.bin"}));
}

TEST_F(Decode, SilentSectionsTheCallersScanMissedNeverReplaceAFile) {
  // The name scan gives up after 500 lines without a name; decoding reads on once a header line
  // (here one without a name) was seen.
  std::string text = "Content-Transfer-Encoding: base64\n\n";
  // 600 lines go past the 500 after which the scan stops, so user.bin is never listed.
  for (int i = 0; i < 600; ++i) text += "a line of the letter\n";
  const std::string data = SomeBytes(300, 6);
  Mail(text + Uuencoded("user.bin", data));
  std::vector<std::string> names;
  WriteFile(at("user.bin"), "the user's file");
  EXPECT_EQ(Sequence(&names), 1);
  // The list handed to mode 1 is therefore empty, and decoding has to find a name by itself.
  EXPECT_TRUE(names.empty());
  EXPECT_EQ(ReadFile(at("user.bin")), "the user's file");
  EXPECT_TRUE(Same(ReadFile(at("user1.bin")), data)) << "a free name, as GetUniqueFileName gives";
}

TEST_F(Decode, LinksAndFifosNamedLikeAnOutputAreSkippedAsDeclined) {
  // A second folder, so that a write through a link would land outside the test's own tree and can
  // be looked for there.
  TempFolder outside;
  const std::string data = SomeBytes(200, 5);
  for (int mode : {0, 1, 2, 3}) {
    SCOPED_TRACE(mode);
    WriteFile(outside / "target", "keep");
    // Read-only, to show that preparing an output does not change the mode of what a link points
    // to.
    chmod((outside / "target").c_str(), 0444);
    ASSERT_EQ(symlink((outside / "target").c_str(), at("link.bin").c_str()), 0);
    // The target does not exist, so opening this link for writing in the ordinary way would create
    // it.
    ASSERT_EQ(symlink((outside / "made").c_str(), at("dangling.bin").c_str()), 0);
    ASSERT_EQ(mkfifo(at("fifo.bin").c_str(), 0644), 0);
    // A reader waits on the FIFO, so that writing into it would not block but be seen.
    const int reader = open(at("fifo.bin").c_str(), O_RDONLY | O_NONBLOCK);
    // Opened without blocking, since opening a FIFO for reading would otherwise wait for a writer.
    ASSERT_GE(reader, 0);
    Mail(Uuencoded("link.bin", data) + "\n" + Uuencoded("dangling.bin", data) + "\n" + Uuencoded("fifo.bin", data) +
         "\n" + Uuencoded("plain.bin", data));
    // Builds the script in the order of the sections. Mode 0 gets 4 decode questions, 3 overwrite
    // questions and 1 report, mode 2 gets the 3 overwrite questions, and modes 1 and 3 get none.
    for (const char *name : {"link.bin", "dangling.bin", "fifo.bin", "plain.bin"}) {
      if (mode == 0) g_boxes.push_back({"Decode file " + at(name) + "?", BrevexYesNoCancel, BrevexIdYes});
      if ((mode == 0 || mode == 2) && std::string(name) != "plain.bin")
        g_boxes.push_back({"File " + at(name) + " exists.  \nOverwite?", BrevexYesNo, BrevexIdYes});
    }
    // One report for the ordinary file; the skipped three get none, although each question was
    // answered Yes.
    if (mode == 0) g_boxes.push_back({"File " + at("plain.bin") + " was decoded", BrevexOk, BrevexIdOk});
    const std::string names = at("link.bin") + ";" + at("dangling.bin") + ";" + at("fifo.bin") + ";" + at("plain.bin");
    // The skipped sections must be read through and use up their names, or the data would not
    // reach plain.bin.
    EXPECT_EQ(Run(mode, mode == 1 ? names : ""), 1);
    EXPECT_TRUE(Same(ReadFile(at("plain.bin")), data));
    EXPECT_EQ(ReadFile(outside / "target"), "keep");
    struct stat st;
    ASSERT_EQ(stat((outside / "target").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0444u) << "the link's target is not made writable";
    EXPECT_FALSE(Exists(outside / "made"));
    char byte;
    // 0 means no writer is there and -1 that nothing is to be read; a byte count would mean that
    // data arrived.
    EXPECT_LE(read(reader, &byte, 1), 0) << "nothing is written into the FIFO";
    close(reader);
    // lstat looks at the link itself, where stat would follow it. A link replaced by a regular
    // file would fail here.
    ASSERT_EQ(lstat(at("link.bin").c_str(), &st), 0);
    EXPECT_TRUE(S_ISLNK(st.st_mode));
    // The next mode makes the same names again, and symlink and mkfifo fail on an existing one.
    for (const char *name : {"link.bin", "dangling.bin", "fifo.bin", "plain.bin"}) unlink(at(name).c_str());
    // Writable again, because the next pass writes the target anew.
    chmod((outside / "target").c_str(), 0644);
  }
}

TEST_F(Decode, TheInputIsNeverItsOwnOutput) {
  const std::string a = SomeBytes(500, 1), b = SomeBytes(500, 2);
  // The first section names the mail itself, so writing it would destroy the text that is still
  // being read.
  const std::string text = Uuencoded("mail.txt", a) + "\n" + Uuencoded("b.bin", b);
  Mail(text);
  EXPECT_EQ(Run(5), 1);
  // The same collision through the caller's list: the first name is used up and b.bin still goes
  // to the second section.
  EXPECT_EQ(Run(1, at("mail.txt") + ";" + at("b.bin")), 1);
  EXPECT_TRUE(Same(ReadFile(at("mail.txt")), text));
  EXPECT_TRUE(Same(ReadFile(at("b.bin")), b));
}

TEST_F(Decode, ResultIsTheKindOfTheLastHeader) {
  Mail(Uuencoded("a.bin", "abcdefghijklmnopqrstuvwxyz") + "\nContent-Transfer-Encoding: base64\r\n\r\n" +
       Base64Lines("xyz") + "\r\n");
  // The Base64 header comes last and decides the result, although its body has no name.
  EXPECT_EQ(Run(5), 2);
  // The nameless body must not be added to the file before it either.
  EXPECT_EQ(ReadFile(at("a.bin")), "abcdefghijklmnopqrstuvwxyz");
  EXPECT_EQ(ReadFile(at("NONAME.DAT")), "") << "the nameless body started no output of its own";

  std::string text;
  // Long enough to go past the point where the search for a header gives up; the result is then 0.
  for (int i = 0; i < 600; ++i) text += "no header on this line\n";
  Mail(text);
  EXPECT_EQ(Run(5), 0);
}

TEST_F(Decode, NamelessBase64BodyGoesToNONAME) {
  const std::string data = SomeBytes(300, 6);
  Mail("Content-Transfer-Encoding: base64\r\n\r\n" + Base64Lines(data) + "\r\n");
  // Mode 2 asks about overwriting but not about decoding, so this one box is the whole script.
  g_boxes.push_back({"File " + at("NONAME.DAT") + " exists.  \nOverwite?", BrevexYesNo, BrevexIdYes});
  WriteFile(at("NONAME.DAT"), "old");
  EXPECT_EQ(Run(2), 2);
  EXPECT_TRUE(Same(ReadFile(at("NONAME.DAT")), data));
}

TEST_F(Decode, AskingModeShowsEveryBox) {
  const std::string data = SomeBytes(1000, 2);
  Mail("Content-Type: image/jpeg; name=\"photo.jpg\"\r\nContent-Transfer-Encoding: base64\r\n"
       "Content-Disposition: attachment; filename=\"photo.jpg\"\r\n\r\n" +
       Base64Lines(data));
  WriteFile(at("photo.jpg"), "old");
  // The report gives the bare name from the header here, while the two questions give the full
  // path.
  g_boxes = {{"Decode file " + at("photo.jpg") + "?", BrevexYesNoCancel, BrevexIdYes},
             {"File " + at("photo.jpg") + " exists.  \nOverwite?", BrevexYesNo, BrevexIdYes},
             {"File photo.jpg was decoded", BrevexOk, BrevexIdOk}};
  EXPECT_EQ(Run(0), 2);
  EXPECT_TRUE(Same(ReadFile(at("photo.jpg")), data));

  // No to overwriting: the section is read through and nothing is written.
  g_boxes = {{"Decode file " + at("photo.jpg") + "?", BrevexYesNoCancel, BrevexIdYes},
             {"File " + at("photo.jpg") + " exists.  \nOverwite?", BrevexYesNo, BrevexIdNo}};
  WriteFile(at("photo.jpg"), "old");
  // The one section was declined, so nothing was decoded and the result is 0.
  EXPECT_EQ(Run(0), 0);
  EXPECT_EQ(ReadFile(at("photo.jpg")), "old");

  // No to decoding: Save As chooses another name.
  g_boxes = {{"Decode file " + at("photo.jpg") + "?", BrevexYesNoCancel, BrevexIdNo},
             {"File photo.jpg was decoded", BrevexOk, BrevexIdOk}};
  // Save As opens after the No. The data goes to the chosen path, while the report keeps the name
  // from the header.
  g_saveAs = {at("other.jpg")};
  EXPECT_EQ(Run(0), 2);
  EXPECT_TRUE(Same(ReadFile(at("other.jpg")), data));

  // Cancel, at the question or in Save As, ends the call.
  for (int answer : {BrevexIdCancel, BrevexIdNo}) {
    g_boxes = {{"Decode file " + at("photo.jpg") + "?", BrevexYesNoCancel, answer}};
    // The empty entry makes ScriptedSaveAs give 0, a cancelled dialog.
    if (answer == BrevexIdNo) g_saveAs = {""};
    EXPECT_EQ(Run(0), 0);
  }
  // None of the three ways to decline may touch the old file; the run with Save As wrote
  // elsewhere.
  EXPECT_EQ(ReadFile(at("photo.jpg")), "old");
}

TEST_F(Decode, AskingModeReportsEachFileAndATextWithoutSections) {
  Mail(Uuencoded("a.bin", "aaaaaaaaaaaaaaaaaaaaaaaaa") + "\n" + Uuencoded("b.bin", "bbbbbbbbbbbbbbbbbbbbbbbbbbbb"));
  // Each report comes right after its own file, before the question about the next one.
  g_boxes = {{"Decode file " + at("a.bin") + "?", BrevexYesNoCancel, BrevexIdYes},
             {"File " + at("a.bin") + " was decoded", BrevexOk, BrevexIdOk},
             {"Decode file " + at("b.bin") + "?", BrevexYesNoCancel, BrevexIdYes},
             {"File " + at("b.bin") + " was decoded", BrevexOk, BrevexIdOk}};
  EXPECT_EQ(Run(0), 1);

  Mail("nothing here\n");
  // A readable text without a section and a missing file get the same box and the same result.
  g_boxes = {{"File " + at("mail.txt") + " is not encoded", BrevexOk, BrevexIdOk}};
  EXPECT_EQ(Run(0), 0);
  g_boxes = {{"File " + at("missing.txt") + " is not encoded", BrevexOk, BrevexIdOk}};
  EXPECT_EQ(DecodeFile(at("missing.txt").c_str(), "", 0), 0);
}

TEST_F(Decode, WithoutAHostQuestionsTakeTheirDefault) {
  // With no hooks set there is nobody to ask: both the decode and the overwrite question count as
  // answered with Yes.
  BrevexSetDialogHooks(nullptr, nullptr);
  WriteFile(at("a.bin"), "old");
  Mail(Uuencoded("a.bin", "the new contents of a.bin"));
  EXPECT_EQ(Run(0), 1);
  EXPECT_EQ(ReadFile(at("a.bin")), "the new contents of a.bin");
}

TEST_F(Decode, ScanAndNamesAreUntouchedByDecoding) {
  Mail(Uuencoded("a.bin", "first file, long enough") + "\n" + Uuencoded("b.bin", "second file, long enough"));
  // The library keeps the names found by this scan, and GetEncodedFile reads from them later.
  ASSERT_EQ(GetNumFilesToDecode(at("mail.txt").c_str()), 2);
  // Another mail under the same path, so names found while decoding would differ from those of the
  // scan.
  Mail(Uuencoded("c.bin", "third file, long enough"));
  EXPECT_EQ(Run(5), 1);
  char buffer[256];
  ASSERT_EQ(GetEncodedFile(buffer, 1), 1);
  // Index 1 is the second name of the first mail; the decoded one had a single file.
  EXPECT_EQ(std::string(buffer), at("b.bin"));
}

TEST_F(Decode, HeaderNamesNeverLeaveTheFolder) {
  // Relative and absolute paths, with slashes and backslashes, in begin lines and in a mail
  // header. Each is cut to its last piece.
  Mail(Uuencoded("../../x1", "first file, long enough") + "\n" + Uuencoded("..\\..\\x2", "second file, long enough") +
       "\n" + Uuencoded("/etc/x3", "third file, long enough") +
       "\nContent-Type: a/b; name=\"..\\..\\x4\"\r\n"
       "Content-Transfer-Encoding: base64\r\n\r\n" +
       Base64Lines("fourth file, long enough") + "\r\n");
  std::vector<std::string> names;
  EXPECT_EQ(Sequence(&names), 2);
  EXPECT_EQ(names, (std::vector<std::string>{at("x1"), at("x2"), at("x3"), at("x4")}));
  // The sequence has already written these files, so mode 2 will ask about overwriting. Without
  // hooks the answer is Yes, and no script is needed.
  BrevexSetDialogHooks(nullptr, nullptr);
  for (int mode : {2, 5}) {
    EXPECT_EQ(Run(mode), 2);
    EXPECT_EQ(ReadFile(at("x1")), "first file, long enough");
    EXPECT_EQ(ReadFile(at("x2")), "second file, long enough");
    EXPECT_EQ(ReadFile(at("x3")), "third file, long enough");
    EXPECT_EQ(ReadFile(at("x4")), "fourth file, long enough");
  }
}

TEST_F(Decode, NamesWithTheListSeparatorStayWhole) {
  const std::string a = SomeBytes(500, 1), b = SomeBytes(500, 2);
  // The list for mode 1 is joined by ";". Left in the name, it would cut it into "one" and
  // "two.bin", and three.bin would get the wrong place.
  Mail(Uuencoded("one;two.bin", a) + "\n" + Uuencoded("three.bin", b));
  std::vector<std::string> names;
  EXPECT_EQ(Sequence(&names), 1);
  EXPECT_EQ(names, (std::vector<std::string>{at("one_two.bin"), at("three.bin")}));
  EXPECT_TRUE(Same(ReadFile(at("one_two.bin")), a));
  EXPECT_TRUE(Same(ReadFile(at("three.bin")), b));
}

TEST_F(Decode, BadInputNeverCrashesOrEscapes) {
  std::string nulBytes = Uuencoded("n.bin", "abcdefghijklmnopqrstuvwxyz");
  // The begin line with its line end is 16 characters long, so position 20 lies inside the first
  // data line.
  nulBytes.insert(20, std::string(5, '\0'));
  // A single line of 1048576 characters, far longer than any line buffer of ordinary size.
  const std::string megabyteLine = "begin 644 m.bin\n" + std::string(1 << 20, 'M') + "\nend\n";
  const std::string cases[] = {
      SomeBytes(300000, 99),
      std::string(5000, '\0'),
      nulBytes,
      megabyteLine,
      "Content-Transfer-Encoding: base64\n\n" + std::string(1 << 20, 'Q') + "\n",
      "text\nbegin 644 end.bin",
      "table\nshort\nlines\nbegin 644 t.bin\nM!!!!\n",
      "table",
      "",
      "begin 644 " + std::string(600, 'n') + "\nM\n",
      "name=\"" + std::string(2000, 'q') + "\"\n",
  };
  // The scripted hooks would fail the test at the first box; the number of boxes is not of
  // interest here.
  BrevexSetDialogHooks(nullptr, nullptr);
  for (const std::string &text : cases) {
    Mail(text);
    for (int mode : {1, 2, 5}) {
      std::vector<std::string> names;
      // Results and contents are left open: the calls must return, and TearDown checks that
      // nothing was written outside the folder.
      Sequence(&names);
      Run(mode);
    }
  }
  // 255 is the usual limit of a file name. The inputs with names of 600 and 2000 characters must
  // be shortened or passed over.
  for (const std::string &name : Entries(in_)) EXPECT_LE(name.size(), 255u);
  EXPECT_EQ(DecodeFile(in_.c_str(), "", 1), 0) << "a folder";
  EXPECT_EQ(DecodeFile(at("missing").c_str(), "", 1), 0);
  EXPECT_EQ(DecodeFile(nullptr, nullptr, 1), 0);
}

TEST_F(Decode, PathWithoutFolderNamesEveryOutputDoc1) {
  char cwd[4096];
  ASSERT_TRUE(getcwd(cwd, sizeof cwd));
  // The working folder holds for the whole process, so it is saved above and put back at the end
  // for the tests that follow.
  ASSERT_EQ(chdir(in_.c_str()), 0);
  WriteFile("mail.txt", Uuencoded("a.bin", "abcdefghijklmnopqrstuvwxyz"));
  EXPECT_EQ(DecodeFile("mail.txt", "", 5), 1);
  // The header's a.bin is not used: without a folder in the path the output is doc1.doc in the
  // working folder.
  EXPECT_EQ(ReadFile("doc1.doc"), "abcdefghijklmnopqrstuvwxyz");
  ASSERT_EQ(chdir(cwd), 0);
}

TEST_F(Decode, BinHexSectionsTakeTheirPlaceInTheSequence) {
  // data spans several of the output's buffers.
  const std::string a = SomeBytes(700, 1), data = SomeBytes(300000, 2);
  // The original lies in a folder of its own, so that report.txt is still a free name beside the
  // mail.
  mkdir(at("orig").c_str(), 0755);
  WriteFile(at("orig/report.txt"), data);
  ASSERT_EQ(EncodeFile(at("orig/report.txt").c_str(), at("hqx").c_str(), BrevexBinHex, 0), 1);
  const std::string hqx = ReadFile(at("hqx"));
  // Read into hqx above, the encoded file is no longer needed and would be one more entry beside
  // the mail.
  unlink(at("hqx").c_str());

  // BinHex last: the result is 3.
  Mail(Uuencoded("first.bin", a) + "\r\n" + hqx + "\r\n-- \r\nsignature\r\n");
  std::vector<std::string> names;
  EXPECT_EQ(Sequence(&names), 3);
  // The BinHex section has no begin line, yet its name from inside the data takes its place in the
  // list.
  EXPECT_EQ(names, (std::vector<std::string>{at("first.bin"), at("report.txt")}));
  EXPECT_TRUE(Same(ReadFile(at("first.bin")), a));
  EXPECT_TRUE(Same(ReadFile(at("report.txt")), data));

  // A header after it decides the result.
  Mail(hqx + "\r\n" + Uuencoded("after.bin", a));
  // The same BinHex text now comes first, and the uuencoded section behind it makes the result 1.
  // It has to be found after the BinHex data ends.
  EXPECT_EQ(Run(5), 1);
  EXPECT_TRUE(Same(ReadFile(at("after.bin")), a));
  EXPECT_TRUE(Same(ReadFile(at("report.txt")), data));
}

// Writes the seed corpus of the fuzz targets into the folder given: mails in every encoding the
// library reads, made by its own encoder, and a few hand-made sections.
#include <cstdio>
#include <cstring>
#include <fstream>
#include <string>

#include "brevex32.h"

namespace {

void Write(const std::string &path, const std::string &text) { std::ofstream(path, std::ios::binary) << text; }

std::string Read(const std::string &path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

} // namespace

int main(int argc, char **argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: make_seeds FOLDER\n");
    return 2;
  }
  const std::string dir = argv[1];
  const std::string samples[] = {"", "a", "abc", std::string(45, 'M'), std::string(300, '\0') + "\x90\x90tail"};
  int k = 0;
  for (const std::string &sample : samples) {
    Write(dir + "/sample.bin", sample);
    for (int type = 1; type <= 4; ++type) {
      std::string seed = dir + "/encoded-" + std::to_string(k++) + ".txt";
      EncodeFile((dir + "/sample.bin").c_str(), seed.c_str(), type, 0);
    }
  }
  std::remove((dir + "/sample.bin").c_str());
  Write(dir + "/multipart.txt",
        "MIME-Version: 1.0\r\nContent-Type: multipart/mixed; boundary=\"b\"\r\n\r\n--b\r\n"
        "Content-Type: text/plain\r\n\r\nhello\r\n--b\r\nContent-Type: image/jpeg; name=\"p.jpg\"\r\n"
        "Content-Transfer-Encoding: base64\r\nContent-Disposition: attachment; filename=\"..\\\\p.jpg\"\r\n\r\n"
        "/9j/4AAQSkZJRgABAQEASABIAAD/2wBDAAMCAgMCAgMDAwMEAwMEBQgFBQQEBQoHBwYIDAoMDAsK\r\n--b--\r\n");
  Write(dir + "/table.txt", "table\r\n !\"#$%&'()*+,-./0123456789:;<=>?\r\n@ABCDEFGHIJKLMNOPQRSTUVWXYZ[\\]^_\r\n"
                            "begin 644 t.txt\r\n#86)C\r\n`\r\nend\r\n");
  Write(dir + "/split.txt",
        "begin 644 ../s.bin\r\nM86)C86)C86)C86)C86)C86)C86)C86)C86)C86)C86)C86)C86)C86)C86)C\r\n"
        "\r\nsecond part\r\nM86)C86)C86)C86)C86)C86)C86)C86)C86)C86)C86)C86)C86)C86)C86)C\r\nend\r\n");
  Write(dir + "/nonane.txt", "QUJDREVGR0hJSktMTU5PUFFSU1RVVldYWVphYmNkZWZnaGlqa2xtbm9w\r\n");
  // Long runs of lines that each look like a header: each must stay cheap however many there are
  // (kept short, so that the fuzzer's runs stay quick).
  const char *runs[] = {"table\r\n",      "base64\r\n",          "name=\r\n",
                        "name=a.txt\r\n", "begin 644 a\r\n",     "begin 644 a\r\nM\r\n",
                        "(This file\r\n", "(This file\r\n:\r\n", "name=a.txt\r\nbase64\r\n\r\nQUJD\r\n"};
  int r = 0;
  for (const char *line : runs) {
    std::string text;
    while (text.size() + std::strlen(line) <= 2000) text += line;
    Write(dir + "/run-" + std::to_string(r++) + ".txt", text);
  }
  // Names in the forms mail programs write, and parts sent as they stand.
  Write(dir + "/names.txt",
        "Content-Type: multipart/mixed; boundary=\"b\"\n\n--b\nContent-Type: application/pdf\n"
        "Content-Transfer-Encoding: base64\nContent-Disposition: attachment;\n"
        " filename*0*=utf-8''R%C3%A9sum%C3%A9%20;\n filename*1*=Jos%C3%A9.pdf\n\nZmlsZSAw\n\n--b\n"
        "Content-Type: text/csv; name=\"=?utf-8?q?=C3=9Cbersicht?=\n =?utf-8?b?LmNzdg==?=\"\n\na,b\n1,2\n\n--b\n"
        "Content-Type: application/octet-stream; name*=iso-8859-1''%E9t%E9.bin\n"
        "Content-Transfer-Encoding: base64\nContent-Disposition: attachment; filename=\"say \\\"hi\\\".txt\"\n\n"
        "ZmlsZSAx\n\n--b\nContent-Type: text/plain; name=\"u.txt\"\nContent-Transfer-Encoding: 7bit\n\n"
        "begin 644 u.bin\n&9FEL92`P\n`\nend\n\n--b--\n");
  Write(dir + "/header-mail.txt", std::string("\x01") +
                                      "\x00quarterly%20report.pdf\n\x09long_name_in_two_pieces.docx\n"
                                      "\x04=C3=9Cbersicht\n\x05w5xiZXJz=E9\n\x0e..%2F..%2Fx\n\x47R%E9sum%E9\n");
  // A BinHex text after other words, for the reader's target.
  std::string hqx = Read(dir + "/encoded-14.txt");
  size_t at = hqx.find("\r\n:");
  if (at != std::string::npos) Write(dir + "/binhex-body.txt", "\r\nwords between\r\n" + hqx.substr(at + 2));
  return 0;
}

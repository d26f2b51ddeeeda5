// murvane: decodes the quoted-printable attachments of a saved mail into files beside it.
// Usage: murvane [-q] MAIL
// Without -q the result is shown in a message box; with it, it is printed. Exit status 0 when a
// file was written, 1 when the mail holds no quoted-printable part, 2 on a problem.
#include "qp_mail.h"

#include <QApplication>
#include <QMessageBox>
#include <cstdio>
#include <cstring>
#include <string>

namespace {

std::string report(const murvane::Result &r, const std::string &mail) {
  std::string text;
  for (const murvane::Decoded &f : r.files)
    text += "Decoded " + f.name + " (" + std::to_string(f.bytes) + " bytes) beside " + mail + ".\n";
  for (const std::string &p : r.problems) text += p + "\n";
  if (r.files.empty() && r.problems.empty())
    text += mail + " holds no quoted-printable part; it is not a quoted-printable encoded file.\n";
  return text;
}

} // namespace

int main(int argc, char **argv) {
  bool quiet = false;
  std::string mail;
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "-q") == 0) quiet = true;
    else mail = argv[i];
  }
  if (mail.empty()) {
    std::fprintf(stderr, "usage: murvane [-q] MAIL\n");
    return 2;
  }
  const murvane::Result r = murvane::decodeMail(mail);
  const std::string text = report(r, mail);
  const int status = !r.problems.empty() ? 2 : r.files.empty() ? 1 : 0;
  if (quiet) {
    std::fputs(text.c_str(), stdout);
    return status;
  }
  QApplication app(argc, argv);
  QMessageBox box(status == 0 ? QMessageBox::Information : QMessageBox::Warning, "Quoted-printable decoder",
                  QString::fromStdString(text).trimmed());
  box.exec();
  return status;
}

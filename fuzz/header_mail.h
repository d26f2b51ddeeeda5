// The decode target's header-building mode: an input that begins with byte 1 is made into a MIME
// mail whose parts carry the rest as names in every form mail programs write (values with a
// charset and %XX escapes, whole or in numbered pieces over folded lines, encoded words, quoted
// strings) and as bodies sent as they stand.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace fuzz {

constexpr uint8_t kHeaderMailMark = 1;

// The mail for data[0..size) (data[0] is the mark): each line of the rest is a part, its first
// byte choosing the name's form and the part's encoding, the other bytes the name.
inline std::string HeaderMail(const uint8_t *data, size_t size) {
  std::string mail = "MIME-Version: 1.0\nContent-Type: multipart/mixed;\n boundary=\"fz\"\n\n";
  std::string rest(reinterpret_cast<const char *>(data) + 1, size - 1);
  for (size_t start = 0, parts = 0; start < rest.size() && parts < 8; ++parts) {
    size_t end = rest.find('\n', start);
    if (end == std::string::npos) end = rest.size();
    const std::string field = rest.substr(start, end - start);
    start = end + 1;
    if (field.empty()) continue;
    const unsigned form = static_cast<unsigned char>(field[0]);
    const std::string v = field.substr(1), a = v.substr(0, v.size() / 2), b = v.substr(v.size() / 2);
    static const char *const forms[] = {" filename*=utf-8''%s",
                                        "\n filename*0*=utf-8''%a;\n filename*1*=%b",
                                        "\n\tfilename*1=\"%b\";\n\tfilename*0=\"%a\"",
                                        " filename=\"%s\"",
                                        " filename=\"=?utf-8?q?%s?=\"",
                                        " filename=\"=?utf-8?b?%a?=\n =?iso-8859-1?q?%b?=\"",
                                        " filename==?windows-1252?b?%s?=",
                                        " filename=\"%a\";\n filename*=iso-8859-15'en'%b"};
    std::string disposition;
    for (const char *p = forms[form % 8]; *p; ++p) {
      if (*p == '%' && (p[1] == 's' || p[1] == 'a' || p[1] == 'b')) {
        disposition += p[1] == 's' ? v : p[1] == 'a' ? a : b;
        ++p;
      } else {
        disposition += *p;
      }
    }
    static const char *const encodings[] = {"Content-Transfer-Encoding: base64\n", "Content-Transfer-Encoding: 7bit\n",
                                            ""};
    const unsigned encoding = form / 8 % 3;
    mail += "--fz\nContent-Type: application/octet-stream" + std::string(form & 64 ? "; name*=utf-8''" + b : "") +
            "\n" + encodings[encoding] + "Content-Disposition: attachment;" + disposition + "\n\n" +
            (encoding == 0 ? "ZmlsZSAw\n" : v + "\n") + "\n";
  }
  return mail + "--fz--\n";
}

} // namespace fuzz

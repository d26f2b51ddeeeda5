// Re-flows a body into lines of 76 characters: reflow_driver SOURCE TARGET.
#include "codec/reflow.h"

#include <QString>

int main(int argc, char **argv) {
  if (argc != 3) return 2;
  return codec::reflowFile(QString::fromLocal8Bit(argv[1]), QString::fromLocal8Bit(argv[2])) ? 0 : 1;
}

// The chooser's redraw of the contents browser's rows after it added files to the archive.
#include "archive/brallow.h"
#include "shell/cmdg.h"

namespace shell {

void cmdg::ziconize() {
  if (archive::brallow::loaded()) archive::brallow::instance()->ziconize();
}

} // namespace shell

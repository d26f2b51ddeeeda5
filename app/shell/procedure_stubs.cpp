// Stand-ins for procedures whose windows are not built yet; each module that builds one moves
// its definition out of here.
#include "shell/procedures.h"

namespace shell {

void OpenFolderLinkDialog() {}

} // namespace shell

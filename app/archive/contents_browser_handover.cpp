// Until the contents browser is built, opening an archive stops here, with the password known.
#include "archive/open_archive.h"

namespace archive {

void LoadContentsBrowser() {}

} // namespace archive

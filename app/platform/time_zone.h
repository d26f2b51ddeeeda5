// The C library's time zone, settled once at start.
#pragma once

namespace platform {

// Names the system's zone file in TZ when TZ is unset, before any thread starts. Without it the
// C library checks /etc/localtime again at every mktime, which libzip calls for every entry
// when it opens an archive. The zone is the same; a user's own TZ is left as it is.
void settleTimeZone();

} // namespace platform

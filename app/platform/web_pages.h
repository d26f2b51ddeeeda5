// The maker's home page, opened from the about box, the other-products window and the picture-book
// wizard.
#pragma once

#include <QString>

namespace platform {

inline const QString MakerHomePage = QStringLiteral("http://www.tamrell.example/");

} // namespace platform

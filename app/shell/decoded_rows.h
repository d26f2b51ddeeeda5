// Rows of the decoded-files panel (List3): each keeps the folder its file was decoded into, so
// that the panel's buttons act on that file whatever folder is current later.
#pragma once

#include <QListWidgetItem>
#include <QString>

namespace shell {

// Item data role of a List3 row that holds the row's folder.
inline constexpr int DecodedFolderRole = Qt::UserRole + 1;

// The row's file: its folder (the current folder when it has none) and the row's text.
QString decodedRowPath(const QListWidgetItem *row);

} // namespace shell

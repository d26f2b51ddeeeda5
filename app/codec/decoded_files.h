// Helpers of the decoded-files panel: each row of List3 keeps the folder its file was decoded
// into, so that the panel's buttons act on that file whatever folder is current later.
#pragma once

#include <QListWidgetItem>
#include <QString>
#include <optional>

namespace codec {

// Item data role of a List3 row that holds the row's folder.
inline constexpr int DecodedFolderRole = Qt::UserRole + 1;

// The row's file: its folder (the current folder when it has none) and the row's text.
QString decodedRowPath(const QListWidgetItem *row);

// A typed name that names a file in the same folder: not empty, no folder part, not "." or "..".
bool isPlainFileName(const QString &name);

// The description of a failed file operation, by errno.
QString fileErrorDescription(int error);

// The anti-virus program of "antivir.dat" in programDir (created empty when missing): its first
// item; nullopt when the file is empty or the item is blank.
std::optional<QString> antivirusProgram(const QString &programDir);

} // namespace codec

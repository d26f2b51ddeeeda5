// Whole files as bytes, for tests that work with full paths.
#pragma once

#include <QByteArray>
#include <QFile>
#include <QString>
#include <string_view>

namespace testing_support {

// The file's bytes; empty when it cannot be read.
inline QByteArray readFileBytes(const QString &path) {
  QFile f(path);
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Creates or replaces the file with the bytes.
inline bool writeFileBytes(const QString &path, std::string_view bytes) {
  QFile f(path);
  return f.open(QIODevice::WriteOnly) && f.write(bytes.data(), qint64(bytes.size())) == qint64(bytes.size());
}

} // namespace testing_support

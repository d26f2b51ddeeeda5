// A small file system of its own for the cases of a full disk: a tmpfs mounted on a temporary
// folder, which needs root (as CI runs); elsewhere the test skips with a message.
#pragma once

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QString>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/mount.h>
#include <unistd.h>

namespace testing_support {

class SmallDisk {
public:
  explicit SmallDisk(int kilobytes = 256) {
    if (::geteuid() != 0) {
      why_ = "a small file system is mounted only when the tests run as root";
      return;
    }
    const QByteArray at = QFile::encodeName(dir_.path());
    const QByteArray options = "size=" + QByteArray::number(kilobytes) + "k,mode=0755";
    if (::mount("tmpfs", at.constData(), "tmpfs", MS_NOSUID | MS_NODEV, options.constData()) != 0) {
      why_ = QString("tmpfs cannot be mounted here: ") + std::strerror(errno);
      return;
    }
    mounted_ = true;
  }
  ~SmallDisk() {
    if (mounted_) ::umount2(QFile::encodeName(dir_.path()).constData(), MNT_DETACH);
  }
  SmallDisk(const SmallDisk &) = delete;
  SmallDisk &operator=(const SmallDisk &) = delete;

  bool mounted() const { return mounted_; }
  QString why() const { return why_; }
  QString path() const { return dir_.path(); }

  // Takes every free byte with a filler file, so that the next write fails.
  void fill() const {
    const QByteArray filler = QFile::encodeName(path() + "/.filler");
    const int fd = ::open(filler.constData(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0600);
    ASSERT_GE(fd, 0);
    static const char block[4096] = {};
    while (::write(fd, block, sizeof block) > 0) {
    }
    while (::write(fd, block, 1) > 0) {
    }
    ::close(fd);
  }
  // Makes the file system read-only, as a folder the user cannot write.
  bool makeReadOnly() const {
    const QByteArray at = QFile::encodeName(dir_.path());
    return ::mount("tmpfs", at.constData(), "tmpfs", MS_REMOUNT | MS_RDONLY | MS_NOSUID | MS_NODEV, nullptr) == 0;
  }
  // Gives the filler's space back.
  void unfill() const { QFile::remove(path() + "/.filler"); }
  // What the file system holds besides the filler.
  QStringList entries() const {
    QStringList e = QDir(path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    e.removeAll(".filler");
    return e;
  }

private:
  QTemporaryDir dir_;
  bool mounted_ = false;
  QString why_;
};

#define REQUIRE_SMALL_DISK(disk)                                                                                       \
  if (!(disk).mounted()) GTEST_SKIP() << (disk).why().toStdString()

} // namespace testing_support

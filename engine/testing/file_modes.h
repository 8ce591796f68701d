#pragma once

#include <linux/capability.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace engine::testing {

// While it lives, file modes bind this thread even when it runs as root: the capabilities that let root read and
// write any file are dropped from the effective set (they stay permitted and come back at the end). Tests of
// unreadable files and read-only folders need it, since CI and the development machines run as root.
class FileModesApply {
 public:
  FileModesApply() {
    header_.version = _LINUX_CAPABILITY_VERSION_3;
    savedOk_ = ::syscall(SYS_capget, &header_, saved_) == 0;
    if (!savedOk_) return;
    __user_cap_data_struct dropped[2] = {saved_[0], saved_[1]};
    dropped[0].effective &= ~((1u << CAP_DAC_OVERRIDE) | (1u << CAP_DAC_READ_SEARCH));
    ::syscall(SYS_capset, &header_, dropped);
  }
  ~FileModesApply() {
    if (savedOk_) ::syscall(SYS_capset, &header_, saved_);
  }
  FileModesApply(const FileModesApply&) = delete;
  FileModesApply& operator=(const FileModesApply&) = delete;

 private:
  __user_cap_header_struct header_{};
  __user_cap_data_struct saved_[2]{};
  bool savedOk_ = false;
};

}  // namespace engine::testing

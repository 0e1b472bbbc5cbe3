#pragma once
// The installer's error classes. They classify an error for whoever reads its
// message; only a refusal is caught apart, for its exit code.

#include "uxl/utils/exception.h"

#include <string>
#include <utility>

namespace installer {

class EInstallerGeneralError : public uxl::Exception {
 public:
  using Exception::Exception;
};
class EInstallerBackupError : public EInstallerGeneralError {
 public:
  using EInstallerGeneralError::EInstallerGeneralError;
};
class EInstallerInstallError : public EInstallerGeneralError {
 public:
  using EInstallerGeneralError::EInstallerGeneralError;
};
class EInstallerUpdateError : public EInstallerInstallError {
 public:
  using EInstallerInstallError::EInstallerInstallError;
};
class EInstallerMysteryError : public EInstallerGeneralError {
 public:
  using EInstallerGeneralError::EInstallerGeneralError;
};
// A run refused before it touched anything, with an exit code of its own that
// a deployment tool can act on (try again later, mend the command line).
class EInstallerRefusedError : public EInstallerGeneralError {
 public:
  EInstallerRefusedError(std::u16string message, int exitCode)
      : EInstallerGeneralError(std::move(message)), ExitCode(exitCode) {}
  int ExitCode;
};
// The user left the setup (the language window's Cancel): no box, the exit
// code of a cancelled run.
class EInstallerUserExit : public uxl::Exception {
 public:
  EInstallerUserExit() : uxl::Exception(u"Cancelled by the user") {}
};
class EInstallerNoAdminRightsError : public EInstallerGeneralError {
 public:
  EInstallerNoAdminRightsError()
      : EInstallerGeneralError(u"Administrator rights are required to process this operation.") {}
};

}  // namespace installer

#pragma once
// The installer's error classes. Nothing catches a particular one; they
// classify an error for whoever reads its message.

#include "uxl/utils/exception.h"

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
class EInstallerNoAdminRightsError : public EInstallerGeneralError {
public:
  EInstallerNoAdminRightsError()
      : EInstallerGeneralError(u"Administrator rights are required to process this operation.") {}
};

}  // namespace installer

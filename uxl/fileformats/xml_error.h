#pragma once
// The error of the XML document module: a second root, a damaged binary stream.

#include "uxl/utils/exception.h"

namespace uxl {

class EUXLXMLDocument : public Exception {
 public:
  using Exception::Exception;
};

}  // namespace uxl

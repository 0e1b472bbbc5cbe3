# Third-party code, all from Debian's packages (see scripts/bootstrap.sh):
# the LZMA SDK C sources of lzma-dev, zlib, GoogleTest sources.

set(VESK_LZMA_SDK_DIR /usr/include/lzma CACHE PATH "LZMA SDK sources (lzma-dev)")
foreach(f LzmaDec.c LzmaEnc.c LzFind.c)
  if(NOT EXISTS ${VESK_LZMA_SDK_DIR}/${f})
    message(FATAL_ERROR "${VESK_LZMA_SDK_DIR}/${f} missing: run scripts/bootstrap.sh")
  endif()
endforeach()
add_library(lzma_sdk STATIC
  ${VESK_LZMA_SDK_DIR}/LzmaDec.c
  ${VESK_LZMA_SDK_DIR}/LzmaEnc.c
  ${VESK_LZMA_SDK_DIR}/LzFind.c)
target_include_directories(lzma_sdk SYSTEM PUBLIC ${VESK_LZMA_SDK_DIR})
# Single-threaded encoder: no dependency on the SDK's threading sources.
target_compile_definitions(lzma_sdk PUBLIC _7ZIP_ST)
target_compile_options(lzma_sdk PRIVATE -w)

# The setup is one executable that must start on a bare Windows: zlib is
# linked in, never loaded as zlib1.dll.
if(VESK_WIN64)
  set(ZLIB_USE_STATIC_LIBS ON)
endif()
find_package(ZLIB REQUIRED)

if(VESK_TESTS)
  set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
  set(BUILD_GMOCK OFF CACHE BOOL "" FORCE)
  set(gtest_disable_pthreads OFF CACHE BOOL "" FORCE)
  add_subdirectory(/usr/src/googletest ${CMAKE_BINARY_DIR}/_deps/googletest EXCLUDE_FROM_ALL)
endif()

if(VESK_BENCH)
  find_package(benchmark REQUIRED)
endif()

#pragma once
// Icons from the bytes of an icon file (".ico"), as language files carry their
// flags: the image of the file that suits the size best, drawn at that size.

#include "uxl/sys/win32/handles.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace uxl {

// The position and length of the image an icon file offers for Size × Size
// pixels: the one of that width, else the smallest larger one, else the
// largest; more colours win among equals. False when the bytes are not an
// icon file or an image lies outside them.
bool FindIconImage(const std::vector<uint8_t>& file, int size, size_t& offset, size_t& length) noexcept;

// The icon for Size × Size pixels; null when the bytes are not an icon file.
win::UniqueIcon IconFromIconFile(const std::vector<uint8_t>& file, int size) noexcept;

}  // namespace uxl

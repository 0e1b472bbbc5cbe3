#pragma once
// Linking the product module selects the product: its initialisation stores
// TProductInfoVesk in ProductInfoClass before main runs.

namespace installer {

// Call once from program entry. The registration itself happens during
// static initialisation; this call is what makes the linker take the module
// out of the static library at all (nothing else in the program names it).
void LinkProductModule();

}  // namespace installer

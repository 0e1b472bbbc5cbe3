# Compiler settings shared by all of our own targets (third-party code gets none
# of the warnings).
add_library(vesk_options INTERFACE)
target_include_directories(vesk_options INTERFACE ${PROJECT_SOURCE_DIR})
target_compile_options(vesk_options INTERFACE
  -Wall -Wextra -Wshadow -Wno-unused-parameter -Werror)
if(VESK_WIN64)
  target_compile_definitions(vesk_options INTERFACE
    UNICODE _UNICODE WIN32_LEAN_AND_MEAN NOMINMAX _WIN32_WINNT=0x0A00 WINVER=0x0A00)
  target_link_options(vesk_options INTERFACE -static)
endif()
# Sanitizers and fuzzer instrumentation apply to everything, third-party code
# included, so that ASan sees every allocation.
if(VESK_SANITIZE)
  add_compile_options(-fsanitize=address,undefined -fno-sanitize-recover=undefined
    -fno-omit-frame-pointer)
  add_link_options(-fsanitize=address,undefined)
endif()
if(VESK_FUZZ)
  add_compile_options(-fsanitize=fuzzer-no-link)
endif()

# vesk_windows_entry(TARGET [GUI]) - a Windows program entered through wmain or
# wWinMain (GUI subsystem when GUI is given).
function(vesk_windows_entry target)
  target_compile_options(${target} PRIVATE -municode)
  target_link_options(${target} PRIVATE -municode)
  if("GUI" IN_LIST ARGN)
    target_link_options(${target} PRIVATE -mwindows)
  endif()
endfunction()

# vesk_embedded_packages(NAME SETUP_DIR PRODUCT_DIR [LEVEL n] [DEPENDS item...])
# - an interface library NAME that links the RCDATA resources "SETUP" and
# "PRODUCT" into a Windows program: the host ipk packs each folder, windres
# embeds the packages. VeskSetup.exe carries the sample setup this way; tests
# carry setups of their own. DEPENDS names the targets and files that make the
# two folders (a staging step in the build tree): packing waits for them and
# repeats when they change, instead of watching the folders' files.
function(vesk_embedded_packages name setup_dir product_dir)
  cmake_parse_arguments(ARG "" "LEVEL" "DEPENDS" ${ARGN})
  if(NOT ARG_LEVEL)
    set(ARG_LEVEL 5)
  endif()
  if(NOT VESK_HOST_IPK)
    message(FATAL_ERROR "VESK_HOST_IPK (the host build's ipk) is needed to pack ${name}; "
                        "scripts/build.sh passes it")
  endif()
  set(dir ${CMAKE_CURRENT_BINARY_DIR}/${name})
  set(packages)
  foreach(kind setup product)
    if(kind STREQUAL "setup")
      set(src ${setup_dir})
    else()
      set(src ${product_dir})
    endif()
    if(ARG_DEPENDS)
      set(inputs ${ARG_DEPENDS})
    else()
      file(GLOB_RECURSE inputs CONFIGURE_DEPENDS ${src}/*)
    endif()
    set(out ${dir}/${kind}.ipk)
    add_custom_command(OUTPUT ${out}
      COMMAND ${CMAKE_COMMAND} -E make_directory ${dir}
      COMMAND ${VESK_HOST_IPK} pack ${out} --level ${ARG_LEVEL} ${src}
      DEPENDS ${inputs} ${VESK_HOST_IPK}
      COMMENT "Packing ${src}"
      VERBATIM)
    list(APPEND packages ${out})
  endforeach()
  set(rc ${dir}/packages.rc)
  file(MAKE_DIRECTORY ${dir})
  file(WRITE ${rc}.in "SETUP RCDATA \"${dir}/setup.ipk\"\nPRODUCT RCDATA \"${dir}/product.ipk\"\n")
  configure_file(${rc}.in ${rc} COPYONLY)
  set(res ${dir}/packages.res.o)
  add_custom_command(OUTPUT ${res}
    COMMAND ${CMAKE_RC_COMPILER} --input ${rc} --output ${res} --output-format=coff
    DEPENDS ${rc} ${packages}
    COMMENT "Embedding the packages of ${name}"
    VERBATIM)
  add_custom_target(${name}_build DEPENDS ${res})
  add_library(${name} INTERFACE)
  target_link_libraries(${name} INTERFACE ${res})
  add_dependencies(${name} ${name}_build)
endfunction()

# vesk_embedded_packages(NAME SETUP_DIR PRODUCT_DIR [LEVEL n] [UNCHECKED]
#                        [DEPENDS item...])
# - an interface library NAME that links the RCDATA resources "SETUP" and
# "PRODUCT" into a Windows program: tools/setupcheck checks the two folders
# (a mistake fails the build with its file and line), the host ipk packs each
# folder, windres embeds the packages and the version resource (product name,
# version, publisher of the script's settings). VeskSetup.exe carries the sample setup
# this way; tests carry setups of their own (UNCHECKED for those that are
# wrong on purpose). DEPENDS names the targets and files that make the two
# folders (a staging step in the build tree): checking and packing wait for
# them and repeat when they change, instead of watching the folders' files.
find_package(Python3 COMPONENTS Interpreter)
function(vesk_embedded_packages name setup_dir product_dir)
  cmake_parse_arguments(ARG "UNCHECKED" "LEVEL" "DEPENDS" ${ARGN})
  if(NOT ARG_LEVEL)
    set(ARG_LEVEL 5)
  endif()
  if(NOT VESK_HOST_IPK)
    message(FATAL_ERROR "VESK_HOST_IPK (the host build's ipk) is needed to pack ${name}; "
                        "scripts/build.sh passes it")
  endif()
  set(dir ${CMAKE_CURRENT_BINARY_DIR}/${name})
  set(packages)
  set(checked)
  if(NOT ARG_UNCHECKED)
    if(NOT Python3_Interpreter_FOUND)
      message(FATAL_ERROR "python3 is needed to check the setup of ${name}")
    endif()
    if(ARG_DEPENDS)
      set(inputs ${ARG_DEPENDS})
    else()
      file(GLOB_RECURSE inputs CONFIGURE_DEPENDS ${setup_dir}/* ${product_dir}/*)
    endif()
    set(checker ${PROJECT_SOURCE_DIR}/tools/setupcheck/setupcheck.py)
    set(checked ${dir}/version.rc)
    add_custom_command(OUTPUT ${checked}
      COMMAND ${CMAKE_COMMAND} -E make_directory ${dir}
      COMMAND ${CMAKE_COMMAND} -E rm -f ${checked}
      COMMAND ${Python3_EXECUTABLE} ${checker} ${setup_dir} ${product_dir} --version-rc ${checked}
      DEPENDS ${inputs} ${checker}
      COMMENT "Checking the setup of ${name}"
      VERBATIM)
  endif()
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
      COMMAND ${VESK_HOST_IPK} pack ${out} --quiet --level ${ARG_LEVEL} ${src}
      DEPENDS ${inputs} ${VESK_HOST_IPK} ${checked}
      COMMENT "Packing ${src}"
      VERBATIM)
    list(APPEND packages ${out})
  endforeach()
  set(rc ${dir}/packages.rc)
  file(MAKE_DIRECTORY ${dir})
  # The wizard window's layout goes with the packages into every setup program.
  set(form ${PROJECT_SOURCE_DIR}/installer/ui/installer_form.ini)
  set(text "SETUP RCDATA \"${dir}/setup.ipk\"\nPRODUCT RCDATA \"${dir}/product.ipk\"\nTINSTALLERFORM RCDATA \"${form}\"\n")
  if(checked)
    string(APPEND text "#include \"version.rc\"\n")
  endif()
  file(WRITE ${rc}.in "${text}")
  configure_file(${rc}.in ${rc} COPYONLY)
  set(res ${dir}/packages.res.o)
  add_custom_command(OUTPUT ${res}
    COMMAND ${CMAKE_RC_COMPILER} --codepage=65001 --input ${rc} --output ${res} --output-format=coff
    DEPENDS ${rc} ${packages} ${checked} ${form}
    COMMENT "Embedding the packages of ${name}"
    VERBATIM)
  add_custom_target(${name}_build DEPENDS ${res})
  add_library(${name} INTERFACE)
  target_link_libraries(${name} INTERFACE ${res})
  add_dependencies(${name} ${name}_build)
endfunction()

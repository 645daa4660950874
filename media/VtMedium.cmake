# The installation medium staged by the default build: ${VT_MEDIUM_DIR}, laid out like the
# shipped medium, with each program's bundle at its place in it.
set(VT_MEDIUM_DIR ${CMAKE_BINARY_DIR}/medium)

# Where each program's bundle lies, relative to the medium. The assistant's bundle sits in the
# media folder; the wireless wizard's one folder down (it finds the catalog two levels above its
# bundle), and the USB wizard among the wireless wizard's resources.
set(VT_BUNDLE_LumoraOSX LumoraOSX)
set(VT_BUNDLE_Skyloom Utilities/Skyloom)
set(VT_BUNDLE_TAVO Utilities/Skyloom/Resources/TAVO)
set(VT_PROGRAMS LumoraOSX Skyloom TAVO)

# vt_add_program(name SOURCES... [DEPS...]): a program's executable, built into its bundle in the
# staged medium (name is LumoraOSX, Skyloom or TAVO).
function(vt_add_program name)
  cmake_parse_arguments(ARG "" "" "SOURCES;DEPS" ${ARGN})
  if(NOT DEFINED VT_BUNDLE_${name})
    message(FATAL_ERROR "vt_add_program: no bundle for ${name}")
  endif()
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE ${ARG_DEPS})
  set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${VT_MEDIUM_DIR}/${VT_BUNDLE_${name}})
endfunction()

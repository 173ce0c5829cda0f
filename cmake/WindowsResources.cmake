# Windows: each program carries its version information and a manifest (UTF-8 code page, long
# paths), from packaging/windows/.
enable_language(RC)

function(kestrava_windows_resources target description)
  set(KESTRAVA_RC_NAME ${target})
  set(KESTRAVA_RC_FILE ${target}.exe)
  set(KESTRAVA_RC_DESCRIPTION "${description}")
  set(KESTRAVA_RC_MANIFEST ${PROJECT_SOURCE_DIR}/packaging/windows/kestrava.manifest)
  set(rc ${CMAKE_CURRENT_BINARY_DIR}/${target}.rc)
  configure_file(${PROJECT_SOURCE_DIR}/packaging/windows/program.rc.in ${rc} @ONLY)
  target_sources(${target} PRIVATE ${rc})
  set_property(SOURCE ${rc} APPEND PROPERTY OBJECT_DEPENDS ${KESTRAVA_RC_MANIFEST})
  if(MSVC)
    target_link_options(${target} PRIVATE /MANIFEST:NO)  # the resource holds the one manifest
  endif()
endfunction()

# moc only where a target has something for it. AUTOMOC gives every target a moc step and a
# mocs_compilation.cpp to compile, also when none of its files declares a Qt object; that file
# is then empty, yet it takes the target's precompiled header, and loading that costs as much
# as compiling a small file. Most of the test, benchmark and library targets have nothing for
# moc, so a build spent about a fifth of its time on these empty files.
#
# Once every folder has been read, each target whose files (its sources, and the header of the
# same name beside each source, which AUTOMOC reads too) name none of the macros below, and
# none of which includes a moc file itself, goes without AUTOMOC. A source that does not exist
# yet (a generated one) keeps AUTOMOC on, as does a source named by a generator expression.

set(_TOLBRIN_MOC_MARKS "Q_OBJECT|Q_GADGET|Q_NAMESPACE|Q_PLUGIN_METADATA|#include [\"<]moc_|\\.moc[\">]")

# out: TRUE when `file` holds something for moc.
function(_tolbrin_has_moc_work file out)
  set(${out} FALSE PARENT_SCOPE)
  if(EXISTS "${file}" AND NOT IS_DIRECTORY "${file}")
    file(STRINGS "${file}" marks REGEX "${_TOLBRIN_MOC_MARKS}" LIMIT_COUNT 1)
    if(marks)
      set(${out} TRUE PARENT_SCOPE)
    endif()
  endif()
endfunction()

# out: TRUE when `target` needs AUTOMOC.
function(_tolbrin_needs_moc target out)
  set(${out} TRUE PARENT_SCOPE)
  get_target_property(sources ${target} SOURCES)
  get_target_property(dir ${target} SOURCE_DIR)
  if(NOT sources)
    set(${out} FALSE PARENT_SCOPE)
    return()
  endif()
  foreach(source IN LISTS sources)
    if(source MATCHES "\\$<")
      return()
    endif()
    get_filename_component(path "${source}" ABSOLUTE BASE_DIR "${dir}")
    if(NOT EXISTS "${path}")
      return()
    endif()
    set(files "${path}")
    if(path MATCHES "\\.(cpp|cc|cxx|c\\+\\+)$")
      get_filename_component(stem "${path}" NAME_WLE)
      get_filename_component(folder "${path}" DIRECTORY)
      foreach(ext IN ITEMS h hpp hxx)
        list(APPEND files "${folder}/${stem}.${ext}" "${folder}/${stem}_p.${ext}")
      endforeach()
    endif()
    foreach(file IN LISTS files)
      _tolbrin_has_moc_work("${file}" found)
      if(found)
        return()
      endif()
    endforeach()
  endforeach()
  set(${out} FALSE PARENT_SCOPE)
endfunction()

function(tolbrin_moc_where_needed)
  _tolbrin_targets_of(${CMAKE_SOURCE_DIR} targets)  # cmake/clientlibs.cmake
  set(off 0)
  foreach(target IN LISTS targets)
    get_target_property(type ${target} TYPE)
    if(type STREQUAL "INTERFACE_LIBRARY" OR type STREQUAL "UTILITY")
      continue()
    endif()
    get_target_property(automoc ${target} AUTOMOC)
    if(NOT automoc)
      continue()
    endif()
    _tolbrin_needs_moc(${target} needed)
    if(NOT needed)
      set_property(TARGET ${target} PROPERTY AUTOMOC OFF)
      # A library of headers alone had its one source in the moc file.
      set_property(TARGET ${target} PROPERTY LINKER_LANGUAGE CXX)
      math(EXPR off "${off} + 1")
    endif()
  endforeach()
  message(STATUS "moc: ${off} targets have nothing for it")
endfunction()

cmake_language(DEFER DIRECTORY ${CMAKE_SOURCE_DIR} CALL tolbrin_moc_where_needed)

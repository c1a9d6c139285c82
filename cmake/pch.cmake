# Precompiled headers, compiled once per kind and reused by every target of that kind, so that
# splitting the code into small libraries does not multiply the cost of parsing Qt.
#   core     QtCore
#   network  QtCore, QtNetwork
#   widgets  QtCore, QtGui, QtWidgets (the program is built without Qt's network module:
#            platform/net/netmodule.h)
#   tests    widgets + QtTest + GoogleTest / GoogleMock + the Qt printers of the tests
# Sanitizer and fuzz builds share the same kinds; TOLBRIN_PCH=OFF switches them off.
option(TOLBRIN_PCH "Use precompiled headers" ON)

function(_tolbrin_pch_holder kind)
  add_library(pch_${kind} OBJECT ${CMAKE_SOURCE_DIR}/cmake/pch.cpp)
  target_link_libraries(pch_${kind} PRIVATE ${ARGN})
  set_target_properties(pch_${kind} PROPERTIES AUTOMOC OFF)
endfunction()

if(TOLBRIN_PCH)
  _tolbrin_pch_holder(core Qt6::Core)
  target_precompile_headers(pch_core PRIVATE <QtCore>)
  _tolbrin_pch_holder(network Qt6::Core Qt6::Network)
  target_precompile_headers(pch_network PRIVATE <QtCore> <QtNetwork>)
  _tolbrin_pch_holder(widgets Qt6::Core Qt6::Gui Qt6::Widgets)
  target_precompile_headers(pch_widgets PRIVATE <QtCore> <QtGui> <QtWidgets>)
endif()

# target: the target to give the headers of `kind`.
function(tolbrin_pch target kind)
  if(TOLBRIN_PCH)
    target_precompile_headers(${target} REUSE_FROM pch_${kind})
  endif()
endfunction()
